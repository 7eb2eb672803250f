#include "app/Doc.h"

void CDoc::OnDatasetInfo() {}
