/*
 * Moves values between the CT-e row and the editor's controls, builds those controls and runs the
 * detail lists. A binding ties a column to a control and a type: MostraVinculos fills the controls
 * from the row, and LeVinculos takes them back into it, following the same type. The builders give
 * controls the object names, masks and limits that the reading relies on. A detail list reads its
 * rows by the CT-e's number and rebuilds its delete buttons on each refresh.
 */
#include "fiscal/ControlesCte.h"

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using tulvar::Decimal;
using tulvar::Failure;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QVariant TextoOuNulo(const QString& t) {
    const QString s = t.trimmed();
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

// The casts are unchecked: tipo must match the control's real class, or the behaviour is
// undefined. A new type needs a case both here and in LeVinculos.
void MostraVinculos(const TVinculosCte& v, const cte::TRegistroCte& r) {
    for (const TVinculoCte& c : v) {
        const QVariant valor = r.Valor(c.coluna);
        switch (c.tipo) {
        case TTipoVinculoCte::Texto:
        case TTipoVinculoCte::Inteiro:
            static_cast<QLineEdit*>(c.controle)->setText(r.Texto(c.coluna));
            break;
        case TTipoVinculoCte::Data: {
            const QDate d = valor.toDate();
            static_cast<QLineEdit*>(c.controle)->setText(d.isValid() ? tulvar::formatDate(d) : QString());
            break;
        }
        case TTipoVinculoCte::Valor:
            // A null amount is shown as a zero Decimal, and LeVinculos has no null case for
            // amounts, so the difference is not kept on the way back.
            static_cast<TEditorValor*>(c.controle)
                ->Mostra(valor.isValid() ? valor.value<Decimal>() : Decimal(0, 2));
            break;
        case TTipoVinculoCte::Marca:
            static_cast<QCheckBox*>(c.controle)->setChecked(valor.toBool());
            break;
        case TTipoVinculoCte::Memo:
            static_cast<QPlainTextEdit*>(c.controle)->setPlainText(valor.toString());
            break;
        }
    }
}

// Columns are stored one by one in list order. When a date raises, the bindings before it are
// already in the row and those after it are not.
void LeVinculos(const TVinculosCte& v, cte::TRegistroCte& r) {
    for (const TVinculoCte& c : v) {
        switch (c.tipo) {
        case TTipoVinculoCte::Texto:
            r.Define(c.coluna, TextoOuNulo(static_cast<QLineEdit*>(c.controle)->text()));
            break;
        case TTipoVinculoCte::Inteiro: {
            const QString t = static_cast<QLineEdit*>(c.controle)->text().trimmed();
            bool ok = false;
            // Text that is no whole number is stored as null, just as an empty box is, without an
            // error; "007" is stored as 7.
            const qint64 n = t.toLongLong(&ok);
            r.Define(c.coluna, ok ? QVariant(n) : QVariant());
            break;
        }
        case TTipoVinculoCte::Data: {
            const QString t = static_cast<QLineEdit*>(c.controle)->text();
            // The mask leaves its slashes in the text, so an untouched box reads "//" and counts
            // as blank once they are removed. A half-typed "12//" leaves "12" and goes on to the
            // date parser.
            if (QString(t).remove(u'/').trimmed().isEmpty()) {
                r.Define(c.coluna, QVariant());
                break;
            }
            const auto d = tulvar::parseScreenDate(t);
            if (!d)
                throw Failure(S("Data inválida: %1").arg(t));
            r.Define(c.coluna, *d);
            break;
        }
        case TTipoVinculoCte::Valor: {
            auto* e = static_cast<TEditorValor*>(c.controle);
            // The editor is concluded before its value is taken; keep this order.
            e->Conclui();
            r.Define(c.coluna, QVariant::fromValue(e->Valor()));
            break;
        }
        case TTipoVinculoCte::Marca:
            r.Define(c.coluna, static_cast<QCheckBox*>(c.controle)->isChecked());
            break;
        case TTipoVinculoCte::Memo:
            r.Define(c.coluna, TextoOuNulo(static_cast<QPlainTextEdit*>(c.controle)->toPlainText()));
            break;
        }
    }
}

QLineEdit* CampoDataCte(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(S("99/99/9999;_"));
    e->setMaximumWidth(110);
    return e;
}

QLineEdit* CampoCte(QWidget* pai, const char* nome, int limite) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // Zero, the default, keeps Qt's own length limit.
    if (limite > 0)
        e->setMaxLength(limite);
    return e;
}

QLineEdit* CampoCodigoCte(QWidget* pai, const char* nome) {
    // Nine digits keep the code within a 32-bit integer: 999999999 is below 2147483647.
    auto* e = CampoCte(pai, nome, 9);
    InstalaSomenteNumeros(e);
    e->setMaximumWidth(90);
    return e;
}

QComboBox* ListaCte(QWidget* pai, const char* nome, const QStringList& itens) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    return c;
}

QPushButton* BotaoCte(QWidget* pai, const char* nome, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QGroupBox* GrupoCte(QWidget* pai, const char* titulo, QGridLayout*& g) {
    auto* b = new QGroupBox(QString::fromUtf8(titulo), pai);
    // Built on the group, the grid is its layout and is deleted with it; g only lends the caller a
    // pointer for placing controls.
    g = new QGridLayout(b);
    return b;
}

// Takes two grid rows: with linha 2 the caption is in row 2 and the control in row 3, so the next
// pair starts at row 4. The buddy lets an "&" shortcut in the caption move the focus to the
// control.
void PoeCte(QGridLayout* g, int linha, int coluna, const char* legenda, QWidget* w, int colunas) {
    auto* l = new QLabel(QString::fromUtf8(legenda), g->parentWidget());
    l->setBuddy(w);
    g->addWidget(l, linha, coluna, 1, colunas);
    g->addWidget(w, linha + 1, coluna, 1, colunas);
}

// The row is held by reference and must outlive the list. edicao is kept as a function and asked
// at each deletion, so it follows the editor's current state.
TListaDetalheCte::TListaDetalheCte(const char* nome, cte::TDetalheCte detalhe,
                                   const QList<tulvar::ui::ResultModel::Column>& colunas,
                                   cte::TRegistroCte& registro, std::function<bool()> edicao, QWidget* pai)
    : QTableView(pai), detalhe_(detalhe), registro_(registro), edicao_(std::move(edicao)),
      modelo_(new tulvar::ui::ResultModel(this)) {
    setObjectName(QString::fromLatin1(nome));
    auto c = colunas;
    // The last column carries the row's delete button over its key.
    c.append({S("codigo"), S(" ")});
    // Taken after the append: three columns given make four, and the button column is index 3.
    colunaBotao_ = int(c.size()) - 1;
    modelo_->setColumns(c);
    setModel(modelo_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->hide();
}

void TListaDetalheCte::Atualiza() {
    const auto n = registro_.Numero();
    if (!n) {
        modelo_->clear();
        return;
    }
    // The new result goes in before the buttons are made, since they are attached to the indexes
    // of the rows just read.
    modelo_->setResult(cte::LeDetalheCte(registro_.Conexao(), detalhe_, *n));
    for (int k = 0; k < modelo_->rowCount(); ++k) {
        auto* b = new QPushButton(S("Excluir"));
        b->setObjectName(S("btnExcluir%1").arg(k));
        b->setFocusPolicy(Qt::TabFocus);
        // The button remembers its row position, not the item's key. That holds because Atualiza
        // makes new buttons whenever it reads the rows again.
        tulvar::ui::connectGuarded(b, &QPushButton::clicked, this, [this, k] { Exclui(k); });
        // The view takes ownership of the button.
        setIndexWidget(modelo_->index(k, colunaBotao_), b);
    }
    setColumnWidth(colunaBotao_, 70);
}

QWidget* TListaDetalheCte::BotaoExcluir(int linha) const {
    // Null for a row that does not exist.
    return indexWidget(modelo_->index(linha, colunaBotao_));
}

void TListaDetalheCte::Exclui(int linha) {
    // The row is selected first so that the question's "Item Selecionado" is the one whose button
    // was pressed.
    selectRow(linha);
    const auto codigo = modelo_->integer(linha, modelo_->fieldIndex(S("codigo")));
    // The tests run in this order so that nobody is asked to confirm a deletion while the editor
    // is not editing or the row has no key.
    if (edicao_() && codigo && Pergunta(S("Confirma Exclusão do Item Selecionado?")))
        cte::ExcluiDetalheCte(registro_.Conexao(), detalhe_, *codigo);
    Atualiza();
}
