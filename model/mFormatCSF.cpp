// The game's own string table, ".csf": holds every byte of a table.
#include "mCSF.h"
#include "mFormats.h"

namespace {

// The true argument makes .csf open as a document, so its files can also be kept in archive
// entries.
class TCsfFormat : public TTableFormat {
public:
    TCsfFormat()
        : TTableFormat("csf", {QStringLiteral("csf")}, "Generals .CSF Files", true, Limits()) {}

    void Read(const QString& path, TCSF& table, const TReadOptions&, TReadReport*) const override {
        // Offset 0 reads from the start of the file. A false result is raised as ENotTableError
        // with the invalid-CSF message.
        if (!table.LoadFromFile(path, 0))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::InvalidCsfMessage));
    }
    void Write(const TCSF& table, const QString& path, const TWriteSources&) const override {
        table.SaveToFile(path);
    }
    void ReadPart(const QString& path, qint64 offset, qint64 size, TCSF& table,
                  TReadReport*) const override {
        // The same reader, limited to the size bytes at offset where an archive entry lies.
        if (!table.LoadFromFile(path, offset, size))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::InvalidCsfMessage));
    }
    QByteArray ToBytes(const TCSF& table, const mSTR::TWriteOptions&) const override {
        return table.ToBytes();
    }

private:
    static TFormatLimits Limits() {
        TFormatLimits limits;
        // Only holdsEverything is set, so the losses check reports nothing lost.
        limits.holdsEverything = true;
        return limits;
    }
};

} // namespace

const TTableFormat& CsfFormat() {
    static const TCsfFormat format;
    return format;
}
