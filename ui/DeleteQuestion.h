#pragma once
// The question before deleting a city, a station or a target that other rows
// still refer to, e.g. « La station « Radio Alizé » a 28 périodes de tarifs,
// 110 périodes de GRP et 2 listes de formats. La supprimer quand même ? »

#include <QString>

#include "model/References.h"
#include "platform/CString.h"

// theKind: "La ville", "La station", "La cible".
QString ReferencedDeleteQuestion(const char* theKind, const CString& name, const CReferences& references);
