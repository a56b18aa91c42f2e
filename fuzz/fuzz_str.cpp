// Any text either reads as a table or is refused with a message, and then
// leaves the table handed in empty and the report without a note; a text
// that is not all UTF-8 gets one note on the lines read as Latin-1. A table
// read that the form can hold whole, written again, reads back entry by
// entry the same, speech names too, without a note; in one byte a character
// too, when it holds whole in that. Read as a document, the same text gives
// the same table (or the same refusal, but where a language's text, which the
// game skips, reads otherwise), is written back byte for byte, and with a
// value changed, a label renamed and one added reads back as edited.
#include "mCSF.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mReadReport.h"
#include "mSTR.h"
#include "mSTRFile.h"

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

bool SameTexts(const TCSF& a, const TCSF& b) {
    if (a.LabelCount() != b.LabelCount())
        return false;
    for (int i = 1; i <= a.LabelCount(); ++i) {
        const bool hasString = a.StringCountOf(i) >= 1;
        if (a.NameView(i) != b.NameView(i) || hasString != (b.StringCountOf(i) >= 1) ||
            (hasString && a.Value(i) != b.Value(i)))
            return false;
    }
    return true;
}

// The document reading of the input: as the game reads a one-language file,
// its bytes kept, and an edit of each kind read back as made.
void CheckDocument(const QByteArray& input, const TCSF* game) {
    TStrFile file;
    try {
        mSTRFile::Read(input, file);
    } catch (const EConvertError& error) {
        // Only a language's text, which the game skips, reads otherwise: its
        // quote may go on over the lines after it.
        if (game && !error.Message().contains(QLatin1String("closing quote")))
            abort();
        return;
    }
    if (file.IsMultiLanguage() ? false : !game || !SameEntries(file.tables[0], *game))
        abort();
    std::vector<TCSF> tables = file.tables;
    std::vector<int> blockOf;
    for (int b = 0; b < int(file.blocks.size()); ++b)
        blockOf.push_back(b);
    mSTRFile::TEdited edited;
    for (const TCSF& table : tables)
        edited.tables.push_back(&table);
    edited.blockOf = &blockOf;
    if (mSTRFile::Text(file, edited) != input)
        abort();
    const int count = tables[0].LabelCount();
    if (count > 0)
        tables[0].SetValue(1, QStringLiteral("fuzz \"x\"\n\u00e9"));
    if (count > 1)
        for (TCSF& table : tables)
            table.SetName(count, "Fuzzed");
    for (size_t k = 0; k < tables.size(); ++k)
        tables[k].AddEntry("Added", k == 0 ? QStringLiteral("new") : QString());
    blockOf.push_back(-1);
    TStrFile back;
    mSTRFile::Read(mSTRFile::Text(file, edited), back);
    for (size_t k = 0; k < tables.size(); ++k) {
        const int l = file.IsMultiLanguage() ? back.LanguageOf(file.codes[int(k)]) : 0;
        if (l >= 0 && !SameTexts(tables[k], back.tables[size_t(l)]))
            abort();
    }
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
        CheckDocument(input, nullptr);
        return 0;
    }
    CheckDocument(input, &table);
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
