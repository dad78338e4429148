/*
 * Builds the small widgets the payment screens share: labels, radio groups, number lists, value
 * editors laid out in rows, and a read-only grid over a query. The helpers create their widgets
 * under the parent they are given, so Qt's ownership frees them with it. `Linhas` keeps the next
 * free grid row between calls, so the order of the calls is the order on screen. `TListaTrabalho`
 * starts empty and shows rows once `Recarrega` has run.
 */
#include "pos/ControlesPagamento.h"

#include "platform/core/Format.h"
#include "platform/ui/ResultModel.h"
#include "shell/funcoes_entrada.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tulvar::pos {

QLabel* Rotulo(const QString& texto, QWidget* pai, const char* nome) {
    auto* l = new QLabel(texto, pai);
    if (nome)
        l->setObjectName(QLatin1String(nome));
    return l;
}

// Hands the new box back through `caixa` and returns the button group, which the box owns. Each
// button's id is its position in `itens`, so reordering the texts changes what the ids mean. No
// button starts checked, and `checkedId()` is -1 until one is. Box and group share one object
// name, so a lookup by name must also give the type.
QButtonGroup* Radios(QGroupBox*& caixa, const char* nome, const QString& titulo, const QStringList& itens,
                     QWidget* pai) {
    caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(QLatin1String(nome));
    auto* g = new QButtonGroup(caixa);
    g->setObjectName(QLatin1String(nome));
    auto* h = new QHBoxLayout(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], caixa);
        g->addButton(r, i);
        h->addWidget(r);
    }
    return g;
}

QComboBox* ListaFixa(const char* nome, int de, int ate, QWidget* pai) {
    auto* l = new QComboBox(pai);
    l->setObjectName(QLatin1String(nome));
    // The blank first item stands for no choice and shifts the numbers by one: from 5 to 7, the
    // number 5 sits at index 1.
    l->addItem(QString());
    for (int i = de; i <= ate; ++i)
        l->addItem(QString::number(i));
    return l;
}

// Returns the same editor so that the call can wrap the expression that creates it.
TEditorValor* Desabilitado(TEditorValor* e) {
    e->setEnabled(false);
    return e;
}

void Destaque(QWidget* w, int aumento) {
    QFont f = w->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + aumento);
    w->setFont(f);
    QPalette p = w->palette();
    // Disabled text takes the active colour, so a highlighted field that cannot be edited stays as
    // readable as an enabled one.
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
    w->setPalette(p);
}

QLabel* Dica(const QString& texto, QWidget* pai, const char* nome) {
    QLabel* l = Rotulo(texto, pai, nome);
    QFont f = l->font();
    f.setPointSize(f.pointSize() - 2);
    l->setFont(f);
    QPalette p = l->palette();
    // Borrows the disabled text colour to look subdued while the label itself stays enabled.
    p.setColor(QPalette::WindowText, p.color(QPalette::Disabled, QPalette::WindowText));
    l->setPalette(p);
    return l;
}

void Linhas::poe(QWidget* rotulo, QWidget* controle) {
    g->addWidget(rotulo, linha, 0);
    g->addWidget(controle, linha, 1);
    // Advanced only after both widgets are placed, which keeps label and control on the same row.
    ++linha;
}

// Creates each editor and stores it through the caller's pointer, so those members are valid only
// after this call.
void Linhas::valores(std::initializer_list<std::tuple<TEditorValor**, const char*, const char*>> lista) {
    for (const auto& [membro, nome, rotulo] : lista) {
        *membro = new TEditorValor(nome, pai);
        poe(Rotulo(QString::fromUtf8(rotulo), pai), *membro);
    }
}

TListaTrabalho::TListaTrabalho(const char* nome, const QList<QPair<QString, QString>>& colunas,
                               QWidget* parent)
    : QWidget(parent) {
    Grade = new QTableView(this);
    Grade->setObjectName(QLatin1String(nome));
    Modelo = new ui::ResultModel(this);
    QList<ui::ResultModel::Column> c;
    for (const auto& [campo, titulo] : colunas)
        c.append({campo, titulo});
    Modelo->setColumns(c);
    Grade->setModel(Modelo);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->verticalHeader()->hide();
    Grade->horizontalHeader()->setStretchLastSection(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Grade);
}

void TListaTrabalho::Recarrega(db::Connection& c, const QString& sql, const db::Params& params) {
    Modelo->setResult(c.exec(sql, params));
}

int TListaTrabalho::Linhas() const {
    return Modelo->rowCount();
}

// The query must bring a `pk` field; without it `campo` is negative and the loop never runs. A key
// that is not in the list leaves the selection as it was.
void TListaTrabalho::VaiPara(qint64 pk) {
    const int campo = Modelo->fieldIndex(QStringLiteral("pk"));
    for (int i = 0; campo >= 0 && i < Modelo->rowCount(); ++i)
        if (Modelo->integer(i, campo) == pk) {
            Grade->selectRow(i);
            // The current cell moves along with the selection, so keyboard movement goes on from
            // this row.
            Grade->setCurrentIndex(Modelo->index(i, 0));
            return;
        }
}

} // namespace tulvar::pos
