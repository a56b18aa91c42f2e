#include "mFormats.h"

#include "mBIG.h"
#include "mCSF.h"
#include "mCSV.h"
#include "mConvert.h"
#include "mPO.h"
#include "mSTR.h"

#include <QFileInfo>

namespace {

struct TNamed {
    TFormat format;
    const char* name;
};
constexpr TNamed Names[] = {{TFormat::Csf, "csf"},
                            {TFormat::Str, "str"},
                            {TFormat::Po, "po"},
                            {TFormat::Csv, "csv"},
                            {TFormat::Ini, "ini"}};

} // namespace

namespace mFormats {

QString Name(TFormat format) {
    for (const TNamed& named : Names) {
        if (named.format == format)
            return QString::fromLatin1(named.name);
    }
    return QString();
}

bool FromName(const QString& name, TFormat& format) {
    for (const TNamed& named : Names) {
        if (name.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
            format = named.format;
            return true;
        }
    }
    return false;
}

bool FromPath(const QString& path, TFormat& format) {
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() && FromName(suffix, format);
}

bool LoadTable(const QString& path, TFormat format, TCSF& table, TReadReport* report) {
    switch (format) {
    case TFormat::Csf:
        return table.LoadFromFile(path, 0);
    case TFormat::Str:
        return mSTR::LoadTable(path, table, report);
    case TFormat::Po:
        return mPO::LoadTable(path, table);
    case TFormat::Csv:
        return mCSV::LoadTable(path, table, report);
    case TFormat::Ini:
        return mConvert::LoadTableFromINI(path, table, report);
    }
    return false;
}

bool LoadArchiveTable(const QString& path, const TBIG& index, int i, TFormat& format, TCSF& table,
                      TReadReport* report) {
    if (FromPath(QString::fromLatin1(index.EntryName(i)), format) && format == TFormat::Str) {
        TBytes bytes;
        if (!mGlobal::ReadExistingFile(path, bytes, index.EntryOffset(i), index.EntrySize(i)))
            return false;
        mSTR::TableFromText(bytes.view(), table, report);
        return true;
    }
    format = TFormat::Csf;
    return table.LoadFromFile(path, index.EntryOffset(i), index.EntrySize(i));
}

void SaveTable(const TCSF& table, const QString& path, TFormat format, const TCSF* reference,
               const TMarks* marks) {
    switch (format) {
    case TFormat::Csf:
        table.SaveToFile(path);
        return;
    case TFormat::Str:
        mSTR::SaveTable(table, path);
        return;
    case TFormat::Po:
        mPO::SaveTable(table, path, reference, marks);
        return;
    case TFormat::Csv:
        mCSV::SaveTable(table, path, reference);
        return;
    case TFormat::Ini:
        mConvert::SaveTableAsINI(table, path);
        return;
    }
}

} // namespace mFormats
