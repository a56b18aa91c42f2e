#include "StatusStrip.h"

#include "mCSF.h"
#include "mDocument.h"
#include "mReview.h"
#include "mStates.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStatusBar>
#include <QTextOption>

// The hint and message area: draws its message on as many lines as it needs.
class TMessageBar : public QStatusBar {
public:
    using QStatusBar::QStatusBar;

    // The height the message needs at a width of the bar.
    int NeededHeight(int width) const {
        const QRect room(0, 0, qMax(1, width - 2 * Margin), 1 << 20);
        return fontMetrics()
                   .boundingRect(room, Qt::TextWordWrap | Qt::TextWrapAnywhere, currentMessage())
                   .height() +
               4;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(TextRect(), currentMessage(), option);
    }

private:
    static constexpr int Margin = 4;
    QRectF TextRect() const { return QRectF(rect().adjusted(Margin, 0, -Margin, 0)); }
};

namespace {

constexpr int MinimumHeight = 20;
constexpr int ReferenceWidth = 240; // a longer name is cut in the middle, whole in its tooltip
// Less room than this beside the panels, and the message has a line of its
// own above them: a hint then fits on one line and the strip keeps its
// height as the pointer moves.
constexpr int MessageRoom = 420;

} // namespace

TStatusStrip::TStatusStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlStatus"));
    setFixedHeight(MinimumHeight);
    grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    sbHint = new TMessageBar;
    sbHint->setObjectName(QStringLiteral("sbHint"));
    sbHint->setSizeGripEnabled(false);
    auto panel = [this](const char* name) {
        auto* label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        // As wide as its text, so that the message keeps the room left.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(2, 0, 2, 0);
        panels.append(label);
        return label;
    };
    pnlReference = panel("pnlReference");
    pnlReference->setMaximumWidth(ReferenceWidth);
    pnlProgress = panel("pnlProgress");
    pnlReference->setVisible(false);
    pnlProgress->setVisible(false);
    pnlLangID = panel("pnlLangID");
    pnlCount = panel("pnlCount");
    Arrange(false);
    connect(sbHint, &QStatusBar::messageChanged, this, &TStatusStrip::FitMessage);
}

void TStatusStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitMessage();
}

// The message beside the panels on one row, or on a row of its own above them.
void TStatusStrip::Arrange(bool ownRow) {
    messageOwnRow = ownRow;
    grid->removeWidget(sbHint);
    for (QLabel* label : panels)
        grid->removeWidget(label);
    const int row = ownRow ? 1 : 0;
    grid->addWidget(sbHint, 0, 0, 1, ownRow ? int(panels.size()) + 1 : 1);
    for (qsizetype i = 0; i < panels.size(); ++i)
        grid->addWidget(panels[i], row, int(i) + 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, ownRow ? 0 : 1);
}

int TStatusStrip::PanelsWidth() const {
    int width = 0;
    for (const QLabel* label : panels)
        if (!label->isHidden())
            width += label->sizeHint().width();
    return width;
}

void TStatusStrip::FitMessage() {
    const int beside = width() - PanelsWidth();
    const bool ownRow = beside < MessageRoom;
    if (ownRow != messageOwnRow)
        Arrange(ownRow);
    const int message = qMax(MinimumHeight, sbHint->NeededHeight(ownRow ? width() : beside));
    setFixedHeight(ownRow ? message + MinimumHeight : message);
}

void TStatusStrip::ShowReview(const TReview& review) {
    const bool open = review.HasReference();
    pnlReference->setVisible(open);
    const bool table = review.Document().Origin() != TCsfDocument::TOrigin::None;
    pnlProgress->setVisible(open && table);
    if (!open)
        return;
    const QString name = review.ReferenceName();
    pnlReference->setText(pnlReference->fontMetrics().elidedText(
        QStringLiteral("Reference: ") + name, Qt::ElideMiddle, ReferenceWidth - 6));
    pnlReference->setToolTip(QStringLiteral("Reference: ") + name);
    pnlProgress->setText(mStates::ProgressText(review.Counts()));
    FitMessage();
}

void TStatusStrip::ShowHint(const QString& hint) {
    sbHint->showMessage(hint);
}

void TStatusStrip::ShowTable(const TCSF& table, const QString& language) {
    pnlCount->setText(QStringLiteral("%1 String(s)").arg(table.LabelCount()));
    pnlLangID->setText(QStringLiteral("Language: ") +
                       (language.isEmpty() ? TCSF::LanguageName(table.Language()) : language));
    FitMessage();
}

void TStatusStrip::ShowNoTable() {
    pnlLangID->setText(QStringLiteral("Language: none"));
    pnlCount->setText(QStringLiteral("0 String(s)"));
    FitMessage();
}
