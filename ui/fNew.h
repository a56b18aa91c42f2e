// The New dialog: asks for the language of a new, empty table.
#pragma once

#include "Widgets.h"

class QComboBox;

class TfrmNew : public TPlainDialog {
    Q_OBJECT

public:
    explicit TfrmNew(QWidget* owner);

    // Shows the dialog; the chosen index in mLanguages::Languages, or -1 when
    // the user cancels or closes it.
    int Execute();
    // The language code a list index stands for.
    static qint32 LanguageCode(int index);

protected:
    // Enter accepts the language shown, Esc cancels.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* cboLanguage;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    int result = -1;
};
