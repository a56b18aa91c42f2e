#include "StatusStrip.h"

#include "mCSF.h"
#include "mDocument.h"
#include "mReview.h"
#include "mStates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStatusBar>
#include <QTextOption>

// The hint and message area: draws its message on as many lines as it needs.
class TMessageBar : public QStatusBar {
public:
    using QStatusBar::QStatusBar;

    // The height the message needs at the bar's width.
    int NeededHeight() const {
        const QRectF room = TextRect();
        return int(fontMetrics()
                       .boundingRect(room.toRect(), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                     currentMessage())
                       .height()) +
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
    QRectF TextRect() const { return QRectF(rect().adjusted(4, 0, -4, 0)); }
};

namespace {

constexpr int MinimumHeight = 20;
constexpr int ReferenceWidth = 240; // a longer name is cut in the middle, whole in its tooltip

} // namespace

TStatusStrip::TStatusStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlStatus"));
    setFixedHeight(MinimumHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sbHint = new TMessageBar;
    sbHint->setObjectName(QStringLiteral("sbHint"));
    sbHint->setSizeGripEnabled(false);
    layout->addWidget(sbHint, 1);
    auto panel = [layout](const char* name) {
        auto* label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        // As wide as its text, so that the message keeps the room left.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(2, 0, 2, 0);
        layout->addWidget(label);
        return label;
    };
    pnlReference = panel("pnlReference");
    pnlReference->setMaximumWidth(ReferenceWidth);
    pnlProgress = panel("pnlProgress");
    pnlReference->setVisible(false);
    pnlProgress->setVisible(false);
    pnlLangID = panel("pnlLangID");
    pnlCount = panel("pnlCount");
    connect(sbHint, &QStatusBar::messageChanged, this, &TStatusStrip::FitMessage);
}

void TStatusStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitMessage();
}

void TStatusStrip::FitMessage() {
    setFixedHeight(qMax(MinimumHeight, sbHint->NeededHeight()));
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
}

void TStatusStrip::ShowHint(const QString& hint) {
    sbHint->showMessage(hint);
}

void TStatusStrip::ShowTable(const TCSF& table, const QString& language) {
    pnlCount->setText(QStringLiteral("%1 String(s)").arg(table.LabelCount()));
    pnlLangID->setText(QStringLiteral("Language: ") +
                       (language.isEmpty() ? TCSF::LanguageName(table.Language()) : language));
}

void TStatusStrip::ShowNoTable() {
    pnlLangID->setText(QStringLiteral("Language: none"));
    pnlCount->setText(QStringLiteral("0 String(s)"));
}
