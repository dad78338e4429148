#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "shell/EditorValor.h"

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <tuple>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}

// The controls the payment dialog's parts build alike: its amount editor, its lists of work rows,
// and the small builders of captions, radio groups and fixed lists.

namespace tulvar::pos {

// A read-only list of a work table's rows.
class TListaTrabalho : public QWidget {
    Q_OBJECT
public:
    TListaTrabalho(const char* nome, const QList<QPair<QString, QString>>& colunas,
                   QWidget* parent = nullptr);
    // Shows the rows of the query again.
    void Recarrega(db::Connection& c, const QString& sql, const db::Params& params = {});
    int Linhas() const;
    // The row whose `pk` is the key becomes the current one.
    void VaiPara(qint64 pk);
    QTableView* Grade = nullptr;
    ui::ResultModel* Modelo = nullptr;
};

QLabel* Rotulo(const QString& texto, QWidget* pai, const char* nome = nullptr);
// A radio group captioned `titulo` with one radio per caption, ids in order; the group box and
// the button group both carry the name.
QButtonGroup* Radios(QGroupBox*& caixa, const char* nome, const QString& titulo, const QStringList& itens,
                     QWidget* pai);
// A list of the numbers `de` to `ate` after an empty item.
QComboBox* ListaFixa(const char* nome, int de, int ate, QWidget* pai);
TEditorValor* Desabilitado(TEditorValor* e);
// A figure the operator reads from afar: large, bold, and dark although the editor is disabled.
void Destaque(QWidget* w, int aumento);
// The key that changes a field, in small grey letters beside its caption.
QLabel* Dica(const QString& texto, QWidget* pai, const char* nome);

// Captions at the left of their controls, one pair a row.
struct Linhas {
    QGridLayout* g;
    QWidget* pai;
    int linha = 0;
    void poe(QWidget* rotulo, QWidget* controle);
    // The amount editors of a list of (member, name, caption), in order.
    void valores(std::initializer_list<std::tuple<TEditorValor**, const char*, const char*>> lista);
};

} // namespace tulvar::pos
