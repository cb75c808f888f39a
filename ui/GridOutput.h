#pragma once
// What the tariff and GRP editors send out from their grid's menu:
// « Imprimer la grille… », the rate card of the period on display through
// the print dialog (a printer, or a PDF file); and « Exporter les
// périodes… », the transfer file of the key on display, every period of it,
// as kestrane-import reads it back.

#include <cstdint>

#include "import/TransferExport.h"
#include "ui/RateCard.h"

class QWidget;

// Prints page on the printer the user chooses; says so when it cannot.
void PrintRateCard(QWidget* parent, const CRateCardPage& page);

// Asks where to save the key's transfer file (its usual name suggested),
// writes it and tells how many periods went out, or why none did.
void ExportKeyPeriods(QWidget* parent, CTransferKind kind, std::int32_t station, std::int32_t ville,
                      std::int32_t cible);
