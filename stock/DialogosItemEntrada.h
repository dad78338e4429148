#pragma once

// Installs the entry item's lot, grade, conversion and promotion dialogs into the item grid's
// seams (stock/ServicosEntrada.h), each shown modally over the grid for the current item.
void InstalaDialogosItemEntrada();
