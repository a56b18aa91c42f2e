// Comma-separated values for spreadsheets (mCSV): names and values, with
// the reference's texts beside them.
#include "mCSF.h"
#include "mCSV.h"
#include "mFormats.h"

namespace {

class TCsvFormat : public TTableFormat {
public:
    // It does not open as a document and uses default limits, so ReadPart and ToBytes keep the
    // base class's refusals.
    TCsvFormat() : TTableFormat("csv", {QStringLiteral("csv")}, "CSV Files", false, {}) {}

    void Read(const QString& path, TCSF& table, const TReadOptions&,
              TReadReport* report) const override {
        // A false result is raised with the not-a-regular-file message.
        if (!mCSV::LoadTable(path, table, report))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
    }
    void Write(const TCSF& table, const QString& path,
               const TWriteSources& sources) const override {
        // Only sources.reference is passed on; marks and form are not used.
        mCSV::SaveTable(table, path, sources.reference);
    }
};

} // namespace

const TTableFormat& CsvFormat() {
    static const TCsvFormat format;
    return format;
}
