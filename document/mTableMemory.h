// The translation memory of the open table against its reference: built
// whole at the first lookup after the table or the reference was replaced,
// then kept up to date with each change the review tells (the changed
// entries' pairs taken out and put in again), so that a lookup after an
// edit costs what it cost before it.
#pragma once

#include "mMemory.h"

#include <QObject>
#include <vector>

class TReview;
struct TReviewChange;

class TTableMemory : public QObject {
    Q_OBJECT

public:
    // The pairs come from origin ("this table").
    TTableMemory(const TReview& review, const QString& origin, QObject* parent = nullptr);

    // The translated labels of the table: those whose value has text and
    // is not their reference text's own.
    const TTranslationMemory& Memory();

private:
    const TReview& review;
    QString origin;
    TTranslationMemory memory;
    std::vector<int> pairOf; // by entry: its pair in the memory, or -1
    bool stale = true;

    void Follow(const TReviewChange& change);
    void Renew(int position);
};
