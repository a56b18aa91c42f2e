// The game's text form, ".str" (mSTR), in two types that share the code:
// UTF-8, for tool chains and version control, and one byte a character, as
// the game reads it. Both open as a document and keep the values the game
// can read and the speech names, not the language; a file is written back
// with its line ends and byte order mark.
#include "mCSF.h"
#include "mFormats.h"
#include "mSTR.h"

const TTableFormat& GameStrFormat();

namespace {

class TStrFormat : public TTableFormat {
public:
    TStrFormat(const char* name, const char* description, mSTR::TEncoding encoding)
        : TTableFormat(name, {QStringLiteral("str")}, description, true, Limits(encoding)),
          encoding(encoding) {}

    void Read(const QString& path, TCSF& table, const TReadOptions&,
              TReadReport* report) const override {
        if (!mSTR::LoadTable(path, table, report, encoding))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
    }
    void Write(const TCSF& table, const QString& path,
               const TWriteSources& sources) const override {
        mSTR::SaveTable(table, path, Options(sources.form));
    }
    void ReadPart(const QString& path, qint64 offset, qint64 size, TCSF& table,
                  TReadReport* report) const override {
        TBytes bytes;
        if (!mGlobal::ReadExistingFile(path, bytes, offset, size))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
        mSTR::TableFromText(bytes.view(), table, report, encoding);
    }
    QByteArray ToBytes(const TCSF& table, const mSTR::TWriteOptions& form) const override {
        return mSTR::ToText(table, Options(form));
    }

private:
    mSTR::TEncoding encoding;

    // The form's line ends and byte order mark in this type's encoding.
    mSTR::TWriteOptions Options(mSTR::TWriteOptions form) const {
        form.encoding = encoding;
        return form;
    }

    static TFormatLimits Limits(mSTR::TEncoding encoding) {
        TFormatLimits limits;
        limits.keepsEmptyStrings = true;
        // The game reads CR and the other blanks but space and tab as spaces.
        limits.replacedCharacters = QStringLiteral("\r\v\f") + QChar(0);
        limits.oneByte = encoding == mSTR::TEncoding::OneByte;
        limits.keepsExtraText = mSTR::CanBeSpeechName;
        limits.unnamable = mSTR::EntriesItCannotName;
        return limits;
    }
};

// One byte a character: every byte read as one character, as the game does.
class TGameStrFormat : public TStrFormat {
public:
    TGameStrFormat()
        : TStrFormat("gamestr", "Generals .STR Files for the Game, One Byte a Character",
                     mSTR::TEncoding::OneByte) {}

    QString Kind() const override { return QStringLiteral("one-byte .str"); }
};

// UTF-8; a file whose lines are all one byte a character is kept in that.
class TUtf8StrFormat : public TStrFormat {
public:
    TUtf8StrFormat() : TStrFormat("str", "Generals .STR Text Files", mSTR::TEncoding::Utf8) {}

    const TTableFormat& KeptAs(const mSTR::TWriteOptions& found) const override {
        if (found.encoding == mSTR::TEncoding::OneByte)
            return GameStrFormat();
        return *this;
    }
};

} // namespace

const TTableFormat& StrFormat() {
    static const TUtf8StrFormat format;
    return format;
}

const TTableFormat& GameStrFormat() {
    static const TGameStrFormat format;
    return format;
}
