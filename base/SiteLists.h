#pragma once

#include <QStringList>

// The site's own lists that both the program and the demo registry use, so
// that queries and the feedback dialog find the demo registry's values.
namespace site {

// The school districts offered after "Home Schooled" when the setting names none.
QStringList schoolDistricts();
// The labs, sorted alphabetically without regard to case.
const QStringList& labs();

} // namespace site
