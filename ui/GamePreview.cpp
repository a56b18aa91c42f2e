#include "GamePreview.h"

#include <QTextBlock>
#include <QTextCursor>

const QColor TGamePreview::HotkeyColour(255, 255, 0);
const QColor TGamePreview::PlaceholderGround(48, 84, 132);

namespace {

const QColor Ground(22, 26, 30);
const QColor Ink(236, 236, 236);
const QColor ControlInk(128, 128, 128);

QTextCharFormat FormatOf(unsigned char marks, const QFont& font) {
    QTextCharFormat format;
    format.setForeground(Ink);
    if (marks & mGamePreview::Placeholder)
        format.setBackground(TGamePreview::PlaceholderGround);
    if (marks & mGamePreview::Hidden)
        format.setForeground(Qt::transparent); // its place kept, nothing drawn
    if (marks & mGamePreview::Control)
        format.setForeground(ControlInk);
    if (marks & mGamePreview::Hotkey) {
        QFont bold = font;
        bold.setBold(true);
        format.setFont(bold, QTextCharFormat::FontPropertiesSpecifiedOnly);
        format.setForeground(TGamePreview::HotkeyColour);
    }
    return format;
}

// A control character shows as a box: the game draws the font's glyph for
// its code, which Qt would not draw at all (or, for a tab, as a tab stop).
QString Drawable(const mGamePreview::TRun& run) {
    if (!(run.marks & mGamePreview::Control))
        return run.text;
    return QString(run.text.size(), QChar(0x25A1));
}

} // namespace

TGamePreview::TGamePreview(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false); // rebuilt at every keystroke
    setTabChangesFocus(true);
    setFocusPolicy(Qt::ClickFocus); // a view: the Tab order of the boxes stays as it is
    setPlaceholderText(QStringLiteral("(the game shows nothing)"));
    setStatusTip(QStringLiteral("The value as the game shows it where it draws hotkeys, as on "
                                "buttons (elsewhere it draws '&' as it is): spaces stripped, the "
                                "key bold in the hotkey colour, placeholders on blue"));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Ground);
    colours.setColor(QPalette::Text, Ink);
    colours.setColor(QPalette::PlaceholderText, ControlInk);
    setPalette(colours);
}

void TGamePreview::Show(const mGamePreview::TPreview& preview) {
    if (preview.runs == shown.runs && !document()->isEmpty())
        return;
    shown = preview;
    document()->clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (const mGamePreview::TRun& run : preview.runs) {
        const QTextCharFormat format = FormatOf(run.marks, font());
        const QString text = Drawable(run);
        qsizetype from = 0;
        for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', from)) {
            cursor.insertText(text.mid(from, at - from), format);
            cursor.insertBlock();
            from = at + 1;
        }
        cursor.insertText(text.mid(from), format);
    }
    cursor.endEditBlock();
}

// Three lines high: a button's text, or the start of a longer one.
QSize TGamePreview::sizeHint() const {
    const QSize hint = QPlainTextEdit::sizeHint();
    const int frame = 2 * frameWidth() + int(2 * document()->documentMargin());
    return {hint.width(), 3 * fontMetrics().lineSpacing() + frame};
}
