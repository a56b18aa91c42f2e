// Writes .csf and .big bytes field by field, so that each test shows its
// fixture in a few lines.
#pragma once

#include "mCSF.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

class CsfBuilder {
public:
    QByteArray bytes;

    CsfBuilder& Word(quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
        return *this;
    }
    CsfBuilder& Raw(const QByteArray& raw) {
        bytes.append(raw);
        return *this;
    }
    CsfBuilder& Header(qint32 labels, qint32 strings, qint32 language = 0,
                       quint32 magic = CsfId::Magic) {
        return Word(magic)
            .Word(3)
            .Word(quint32(labels))
            .Word(quint32(strings))
            .Word(0)
            .Word(quint32(language));
    }
    CsfBuilder& Label(const QByteArray& name, qint32 stringCount = 1) {
        return Word(CsfId::Label).Word(quint32(stringCount)).Word(quint32(name.size())).Raw(name);
    }
    // A string record holding exactly these stored units.
    CsfBuilder& Units(const QList<quint16>& units, quint32 id = CsfId::String) {
        Word(id).Word(quint32(units.size()));
        for (quint16 unit : units) {
            char raw[2];
            qToLittleEndian(unit, raw);
            bytes.append(raw, 2);
        }
        return *this;
    }
    CsfBuilder& String(const QString& value, quint32 id = CsfId::String) {
        QList<quint16> units;
        for (QChar c : value)
            units.append(quint16(~c.unicode()));
        return Units(units, id);
    }
    CsfBuilder& Extra(const QByteArray& extra) { return Word(quint32(extra.size())).Raw(extra); }
    // A label with one plain string.
    CsfBuilder& Entry(const QByteArray& name, const QString& value) {
        return Label(name).String(value);
    }
};

// A .big archive: header, index, then each file's data in index order.
class BigBuilder {
public:
    struct File {
        QByteArray path;
        QByteArray data;
    };
    QList<File> files;
    QByteArray signature = "BIGF";

    BigBuilder& Add(const QByteArray& path, const QByteArray& data = QByteArray()) {
        files.append({path, data});
        return *this;
    }

    QByteArray Bytes() const {
        quint32 indexEnd = 16;
        for (const File& file : files)
            indexEnd += 8 + quint32(file.path.size()) + 1;
        quint32 total = indexEnd;
        for (const File& file : files)
            total += quint32(file.data.size());
        QByteArray out = signature;
        char size[4];
        qToLittleEndian(total, size);
        out.append(size, 4);
        BigWord(out, quint32(files.size()));
        BigWord(out, indexEnd);
        quint32 offset = indexEnd;
        for (const File& file : files) {
            BigWord(out, offset);
            BigWord(out, quint32(file.data.size()));
            out.append(file.path).append('\0');
            offset += quint32(file.data.size());
        }
        for (const File& file : files)
            out.append(file.data);
        return out;
    }

    static void BigWord(QByteArray& out, quint32 value) {
        char raw[4];
        qToBigEndian(value, raw);
        out.append(raw, 4);
    }
};

// Find's and Replace's table: in name order a0 "abc", a1 "xbcx", a2 "bc bc",
// so "bc" stands at the start, in the middle and twice in one value.
inline QByteArray ThreeMatchesTable() {
    return CsfBuilder()
        .Header(3, 3)
        .Entry("a2", "bc bc")
        .Entry("a0", "abc")
        .Entry("a1", "xbcx")
        .bytes;
}

// Writes a fixture file into dir; the test stops when that fails.
inline QString WriteFixture(const QTemporaryDir& dir, const QString& name,
                            const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// A file's bytes, or none when it cannot be read: a comparison then shows
// what is missing.
inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
