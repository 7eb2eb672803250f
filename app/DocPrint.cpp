#include "app/Doc.h"

bool CDoc::PrintAudiogram(QPagedPaintDevice*) {
    return false;
}
