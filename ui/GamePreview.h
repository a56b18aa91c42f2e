// The Game Preview under the value box: the value as a button of the game
// draws it (mGamePreview), light text on the game's dark panels, the key in
// the bold font in the game's hotkey colour, the places of hidden letters
// left blank, placeholders on a coloured ground and control characters as a
// grey box. Read-only.
#pragma once

#include "mGamePreview.h"

#include <QPlainTextEdit>

class TGamePreview : public QPlainTextEdit {
public:
    explicit TGamePreview(QWidget* parent);

    void Show(const mGamePreview::TPreview& preview);

    // The game's default hotkey colour (GlobalData.cpp, m_hotKeyTextColor).
    static const QColor HotkeyColour;
    // The ground of a placeholder.
    static const QColor PlaceholderGround;

    QSize sizeHint() const override;

private:
    mGamePreview::TPreview shown; // laid out again only when it changes
};
