// The editor's INI layout (mConvert): keeps the language; line breaks are
// written as "|", so a value's "|" and CR do not come back.
#include "mCSF.h"
#include "mConvert.h"
#include "mFormats.h"

namespace {

class TIniFormat : public TTableFormat {
public:
    TIniFormat() : TTableFormat("ini", {QStringLiteral("ini")}, "INI Files", false, Limits()) {}

    void Read(const QString& path, TCSF& table, const TReadOptions&,
              TReadReport* report) const override {
        if (!mConvert::LoadTableFromINI(path, table, report))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::InvalidIniMessage));
    }
    void Write(const TCSF& table, const QString& path, const TWriteSources&) const override {
        mConvert::SaveTableAsINI(table, path);
    }

private:
    static TFormatLimits Limits() {
        TFormatLimits limits;
        limits.keepsLanguage = true;
        limits.replacedCharacters = QStringLiteral("|\r");
        limits.unnamable = mConvert::EntriesINICannotName;
        return limits;
    }
};

} // namespace

const TTableFormat& IniFormat() {
    static const TIniFormat format;
    return format;
}
