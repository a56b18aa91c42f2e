#include "mGameText.h"

namespace {

bool IsBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

} // namespace

QString mGameText::StrippedSpaces(QStringView text) {
    const QChar space(u' ');
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (c == space) {
            if (!kept.isEmpty() && kept.back() != space && !IsBreak(kept.back()))
                kept.append(c);
            continue;
        }
        if (IsBreak(c) && !kept.isEmpty() && kept.back() == space)
            kept.chop(1);
        kept.append(c);
    }
    if (!kept.isEmpty() && kept.back() == space)
        kept.chop(1);
    return kept;
}
