// gettext PO files (mPO): keep the language; gettext refuses its context
// separator, Ctrl+D, in names and values, and a name once.
#include "mCSF.h"
#include "mFormats.h"
#include "mPO.h"
#include "mReadReport.h"

namespace {

// Gives the 1-based positions, in ascending order, of names that hold byte 4, Ctrl+D.
QList<int> EntriesPOCannotName(const TCSF& table) {
    QList<int> refused;
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (table.NameView(i).contains('\x04'))
            refused.append(i);
    }
    return refused;
}

class TPoFormat : public TTableFormat {
public:
    TPoFormat() : TTableFormat("po", {QStringLiteral("po")}, "gettext PO Files", false, Limits()) {}

    void Read(const QString& path, TCSF& table, const TReadOptions& options,
              TReadReport* report) const override {
        TLeftOut leftOut;
        // useFuzzy decides whether fuzzy translations count as translated.
        if (!mPO::LoadTable(path, table, options.useFuzzy, &leftOut))
            throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
        // What the reader left out reaches the report only when one is given.
        if (report)
            report->SetLeftOut(leftOut);
    }
    void Write(const TCSF& table, const QString& path,
               const TWriteSources& sources) const override {
        mPO::SaveTable(table, path, sources.reference, sources.marks);
    }

private:
    static TFormatLimits Limits() {
        TFormatLimits limits;
        limits.keepsLanguage = true;
        // Ctrl+D is listed among the characters of values that do not come back.
        // dropsLaterDuplicates says that a repeated name keeps only its first entry in the file.
        limits.replacedCharacters = QStringLiteral("\x04");
        limits.dropsLaterDuplicates = true;
        limits.unnamable = EntriesPOCannotName;
        return limits;
    }
};

} // namespace

const TTableFormat& PoFormat() {
    static const TPoFormat format;
    return format;
}
