/*
 * Draws the entry list's line icons with QPainter into a transparent 30 by 16 pixmap. A state
 * glyph fills the left 16-pixel square, and lines with problems get a warning triangle to its
 * right. LineIcon caches each combination after drawing it once, and LineHint builds the matching
 * tooltip text from the state and the problem kinds.
 */
#include "StateIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Colours that stay apart for colour-blind eyes (Okabe and Ito).
const QColor Green(0, 158, 115);
const QColor Orange(230, 159, 0);
const QColor Blue(0, 114, 178);
const QColor Purple(204, 121, 167);
const QColor Vermillion(213, 94, 0);

// The side of the square each state glyph is drawn in, in pixels.
constexpr int Side = 16;

// Each glyph is centred in the Side square. The untranslated ring's path runs from 2.5 to 13.5,
// and its 3-pixel pen widens it to 1 to 15, like the translated disc.
void DrawState(QPainter& painter, TState state) {
    painter.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case TState::Translated: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Green);
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        QPainterPath check;
        check.moveTo(4.5, 8.5);
        check.lineTo(7, 11);
        check.lineTo(11.5, 5);
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(check);
        break;
    }
    case TState::Untranslated:
        painter.setPen(QPen(Orange, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        break;
    case TState::Missing:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Blue);
        painter.drawRect(QRectF(6.5, 2, 3, 12));
        painter.drawRect(QRectF(2, 6.5, 12, 3));
        break;
    case TState::OnlyHere:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Purple);
        painter.drawRect(QRectF(3, 3, 10, 10));
        break;
    }
}

// A triangle 12 pixels wide from left, with a white bar and dot as an exclamation mark; at left 18
// it spans 18 to 30, the icon's right edge.
void DrawProblem(QPainter& painter, qreal left) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(left + 6, 1);
    triangle.lineTo(left + 12, 15);
    triangle.lineTo(left, 15);
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Vermillion);
    painter.drawPath(triangle);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(left + 5.2, 5.5, 1.6, 5.5));
    painter.drawRect(QRectF(left + 5.2, 12, 1.6, 1.6));
}

QIcon MakeIcon(TState state, bool problems, bool withState) {
    QPixmap pixmap(StateIcons::IconSize());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // With withState false the left square stays empty, and the pixmap keeps its full size.
    if (withState)
        DrawState(painter, state);
    if (problems)
        DrawProblem(painter, Side + 2);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QSize StateIcons::IconSize() {
    // 2 * 16 - 2 = 30 wide: the glyph square plus the triangle from 18 to 30.
    return QSize(2 * Side - 2, Side);
}

QIcon StateIcons::LineIcon(TState state, bool problems, bool withState) {
    // One slot for each combination of state, problem flag and state flag; a null icon marks a
    // slot not yet drawn.
    static QIcon icons[4][2][2];
    QIcon& icon = icons[int(state)][problems ? 1 : 0][withState ? 1 : 0];
    if (icon.isNull())
        icon = MakeIcon(state, problems, withState);
    return icon;
}

QString StateIcons::LineHint(TState state, const QList<mChecks::TProblem>& problems,
                             bool withState) {
    QString hint;
    if (withState) {
        switch (state) {
        case TState::Missing:
            hint = QStringLiteral("missing: only in the reference; type a value to add it");
            break;
        case TState::OnlyHere:
            hint = QStringLiteral("only here: not in the reference");
            break;
        default:
            // Other states show their plain name.
            hint = mStates::StateName(state);
        }
    }
    if (problems.isEmpty())
        return hint;
    // Kinds are listed once each, in the order first seen: three problems of two kinds give "3
    // problems: " followed by the two names joined by ", ".
    QStringList kinds;
    for (const mChecks::TProblem& problem : problems) {
        const QString kind = mChecks::KindName(problem.kind);
        if (!kinds.contains(kind))
            kinds.append(kind);
    }
    if (!hint.isEmpty())
        hint += QStringLiteral("; ");
    return hint +
           (problems.size() == 1 ? QStringLiteral("1 problem: ")
                                 : QStringLiteral("%1 problems: ").arg(problems.size())) +
           kinds.join(QStringLiteral(", "));
}
