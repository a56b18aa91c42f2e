#include "mConvert.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mINI.h"

namespace mConvert {

void TableToINI(const TCSF& table, TINI& document) {
    document.ResetDocument();
    document.AddSection(QStringLiteral("Header"));
    document.AddKey(1, QStringLiteral("Language"), QString::number(table.Language()));
    document.AddSection(QStringLiteral("Table"));
    for (int i = 1; i <= table.LabelCount(); ++i) {
        // Each line break is written as "|" (the shown CR LF form, taken whole).
        QString value = table.Value(i);
        value.replace(u'\n', u'|');
        const QByteArrayView name = table.NameView(i);
        document.AddKey(2, QString::fromLatin1(name.data(), name.size()), std::move(value));
    }
}

static void AddEntries(const TINI& document, int section, TCSF& table) {
    for (int i = 1; i <= document.EntryCount(section); ++i) {
        const QString value = mGlobal::ReplaceAll(document.ValueAt(section, i), QStringLiteral("|"),
                                                  QStringLiteral("\n"));
        table.AddEntry(document.KeyAt(section, i).toLatin1(), value);
    }
}

bool TableFromINI(const TINI& document, TCSF& table) {
    table.ResetTable();
    const int header = document.FindSection(QStringLiteral("header"));
    const int body = document.FindSection(QStringLiteral("table"));
    if (header == 0 || body == 0)
        return false;
    const int key = document.FindKey(header, QStringLiteral("Language"));
    table.NewTable(mGlobal::StrToInt(document.ValueAt(header, key)));
    AddEntries(document, body, table);
    return true;
}

} // namespace mConvert
