// How the entry list marks a line's state: a shape and a colour each, so
// that the states differ without colour too, and a red triangle beside them
// for a line with problems.
#pragma once

#include "mChecks.h"
#include "mStates.h"

#include <QIcon>

namespace StateIcons {

// A check mark for translated, a ring for untranslated, a plus for missing,
// a square for only here; the state left out when withState is false.
QIcon LineIcon(TState state, bool problems, bool withState);
// The size every line icon has.
QSize IconSize();
// "untranslated", "missing: only in the reference", with the line's problems.
QString LineHint(TState state, const QList<mChecks::TProblem>& problems, bool withState);

} // namespace StateIcons
