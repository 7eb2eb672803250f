#include "app/Doc.h"

void CDoc::OnRequest() {}
