// The game's text form, ".str" (mSTR): opens as a document, keeps the
// values the game can read and the speech names, not the language.
#include "mCSF.h"
#include "mFormats.h"
#include "mSTR.h"

namespace {

class TStrFormat : public TTableFormat {
public:
    TStrFormat()
        : TTableFormat("str", {QStringLiteral("str")}, "Generals .STR Text Files", true, Limits()) {
    }

    void Read(const QString& path, TCSF& table, const TReadOptions&,
              TReadReport* report) const override {
        if (!mSTR::LoadTable(path, table, report))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
    }
    void Write(const TCSF& table, const QString& path, const TWriteSources&) const override {
        mSTR::SaveTable(table, path);
    }
    void ReadPart(const QString& path, qint64 offset, qint64 size, TCSF& table,
                  TReadReport* report) const override {
        TBytes bytes;
        if (!mGlobal::ReadExistingFile(path, bytes, offset, size))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
        mSTR::TableFromText(bytes.view(), table, report);
    }
    QByteArray ToBytes(const TCSF& table) const override { return mSTR::ToText(table); }

private:
    static TFormatLimits Limits() {
        TFormatLimits limits;
        limits.keepsEmptyStrings = true;
        // The game reads CR and the other blanks but space and tab as spaces.
        limits.replacedCharacters = QStringLiteral("\r\v\f") + QChar(0);
        limits.keepsExtraText = mSTR::CanBeSpeechName;
        limits.unnamable = mSTR::EntriesItCannotName;
        return limits;
    }
};

} // namespace

const TTableFormat& StrFormat() {
    static const TStrFormat format;
    return format;
}
