#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"
#include "shell/EditorLinhas.h"

#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QGridLayout;
class QLineEdit;
class QWidget;

// The controls the product register's pages build alike, and the reading of a row's fields.

QLineEdit* CriaTexto(const char* nome, int tamanho);
// A lot's code: at most 20 characters, typed in capitals.
QLineEdit* CriaLote(const char* nome);
// A date typed as dd/MM/yyyy.
QLineEdit* CriaData(const char* nome);
// An amount editor: typed with the decimal comma, shown as 1.234,56.
QLineEdit* CriaQuantia(const char* nome);
QComboBox* CriaLista(const char* nome);
// A caption that gives its control the focus.
QLabel* Rotulo(const QString& texto, QWidget* buddy);
// A control under its caption at (row, column) of a grid of pairs of rows.
void PoeControle(QGridLayout* g, int linha, int coluna, const QString& legenda, QWidget* w, int span = 1);

void MostraQuantia(QLineEdit* e, const std::optional<tulvar::Decimal>& d);
// Empty (or a lone sign) is no value.
std::optional<tulvar::Decimal> LeQuantia(const QLineEdit* e);

// A list filled from a lookup: the `mostra` column shown, the `guarda` one kept; the item kept
// before stays chosen when the list still holds it.
void PreencheLista(QComboBox* lista, const tulvar::db::Result& r, const QString& mostra,
                   const QString& guarda);
// Chooses the item holding `valor`; a stored value the list does not hold (a unit deleted since)
// is still shown, as an item of its own.
void EscolheValor(QComboBox* cb, const QString& valor);
QString ValorEscolhido(const QComboBox* cb);
// A list over a lookup's model that keeps its rows' `codigo`: the code of the item chosen (nothing
// when none is), and the item of a code chosen (none when the list does not hold it).
std::optional<qint64> CodigoEscolhido(const QComboBox* lista, const tulvar::ui::ResultModel* modelo);
void EscolheCodigo(QComboBox* lista, const tulvar::ui::ResultModel* modelo, std::optional<qint64> codigo);

// A field of a row of a grid's model: the text (empty for null or no row), the amount, the integer.
QString CampoTexto(const tulvar::ui::ResultModel* m, int linha, const char* campo);
std::optional<tulvar::Decimal> CampoQuantia(const tulvar::ui::ResultModel* m, int linha, const char* campo);
std::optional<qint64> CampoInteiro(const tulvar::ui::ResultModel* m, int linha, const char* campo);

// The refusals of the pages that hold the product's stock (Lote, Grade), in their own wording.
TEditorLinhas::Textos TextosEstoqueProduto();
