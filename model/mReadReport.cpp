/*
 * Turns what a read gathered into text for the user. Lines puts the file name before each note in
 * the order the notes were added. TLatin1Lines counts every line that was not UTF-8 but keeps the
 * place of only the first Shown (3) of them. Note builds a single sentence from those places.
 */
#include "mReadReport.h"

QStringList TReadReport::Lines(const QString& file) const {
    QStringList lines;
    for (const QString& note : notes)
        lines.append(file + QStringLiteral(": ") + note);
    return lines;
}

void TLatin1Lines::Add(int line, qsizetype byte) {
    if (shown.size() < Shown)
        shown.append({line, byte});
    ++count;
}

QString TLatin1Lines::Note() const {
    if (count == 0)
        return QString();
    QStringList places;
    for (const TPlace& place : shown)
        places.append(QStringLiteral("line %1, byte %2").arg(place.line).arg(place.byte));
    // Note returns early unless count > 0, and the first Add always fits under Shown, so places
    // holds at least one entry; only the first one's "line" gets a capital letter.
    places.first()[0] = u'L';
    const int more = count - int(shown.size());
    if (more > 0)
        places.append(QStringLiteral("%1 more line%2").arg(more).arg(more == 1 ? "" : "s"));
    QString list = places.first();
    for (qsizetype i = 1; i < places.size(); ++i)
        list +=
            (i + 1 == places.size() ? QStringLiteral(" and ") : QStringLiteral("; ")) + places[i];
    return count == 1 ? list + QStringLiteral(" is not UTF-8: it was read as Latin-1.")
                      : list + QStringLiteral(" are not UTF-8: they were read as Latin-1.");
}

void TLatin1Lines::AddTo(TReadReport* report) const {
    if (report && count > 0)
        report->Add(Note());
}
