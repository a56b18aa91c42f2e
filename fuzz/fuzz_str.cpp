// Any text either reads as a table or is refused with a message, and then
// leaves the table handed in empty and the report without a note; a text
// that is not all UTF-8 gets one note on the lines read as Latin-1. A table
// read that the form can hold whole, written again, reads back entry by
// entry the same, speech names too, without a note; in one byte a character
// too, when it holds whole in that.
#include "mCSF.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mReadReport.h"
#include "mSTR.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool SameEntries(const TCSF& a, const TCSF& b) {
    if (a.LabelCount() != b.LabelCount())
        return false;
    for (int i = 1; i <= a.LabelCount(); ++i) {
        const t_csf_stringheader x = a.Entry(i);
        const t_csf_stringheader y = b.Entry(i);
        if (x.name != y.name || x.value != y.value || x.stringCount != y.stringCount ||
            x.extra != y.extra)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TCSF table;
    table.NewTable(0);
    table.AddEntry("before", QStringLiteral("x"));
    TReadReport report;
    try {
        mSTR::TableFromText(input, table, &report);
    } catch (const EConvertError&) {
        if (table.LabelCount() != 0 || !report.IsEmpty())
            abort();
        return 0;
    }
    // One note tells the lines read as Latin-1, when there are any.
    const auto latin1 =
        std::count_if(report.Notes().cbegin(), report.Notes().cend(), [](const QString& note) {
            return note.contains(QLatin1String(" not UTF-8: "));
        });
    if (latin1 != (mGlobal::FirstNotUtf8(input) < 0 ? 0 : 1))
        abort();
    // What the form can hold comes back exactly, and reads without a note.
    if (!mLosses::Of(table, *mFormats::ByName(QStringLiteral("str"))).IsEmpty())
        return 0;
    TCSF again;
    TReadReport againReport;
    mSTR::TableFromText(mSTR::ToText(table), again, &againReport);
    if (!SameEntries(table, again) || !againReport.IsEmpty())
        abort();
    // The same in one byte a character, CR LF, read as the game reads it.
    if (!mLosses::Of(table, *mFormats::ByName(QStringLiteral("gamestr"))).IsEmpty())
        return 0;
    mSTR::TWriteOptions oneByte;
    oneByte.encoding = mSTR::TEncoding::OneByte;
    oneByte.crLf = true;
    TCSF game;
    TReadReport gameReport;
    mSTR::TableFromText(mSTR::ToText(table, oneByte), game, &gameReport, oneByte.encoding);
    if (!SameEntries(table, game) || !gameReport.IsEmpty() ||
        gameReport.Form().crLf != (table.LabelCount() > 0))
        abort();
    return 0;
}
