/*
 * Makes the cell editors of an item grid and carries values between them and the model. The field
 * name decides the editor: a column found in `limites` gets the amount editor, and the others get
 * a line edit that may be held to digits or to a length. Filling and reading back depend on the
 * editor's class instead, with TEditorValor tried before QLineEdit, its base. A blank amount stays
 * blank in both directions.
 */
#include "stock/DelegadoItensEntrada.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The digits-only cells and their widths.
int Digitos(const QString& c) {
    // The width serves as the answer too: 0 means the cell is not digits only, and createEditor
    // then asks Tamanho.
    if (c == u"codigo_produto")
        return 14;
    if (c == u"codigo_cfop" || c == u"cfop")
        return 9;
    return 0;
}
// The longest text of the free text cells; 0, for a field not in the table, sets no limit. These
// cells take any character, "ncm" included.
int Tamanho(const QString& c) {
    static const QHash<QString, int> t{{S("nome_produto"), 100}, {S("un"), 3},      {S("ncm"), 8},
                                       {S("cst_icms"), 3},       {S("cst_ipi"), 3}, {S("cst_pis"), 3},
                                       {S("cst_cofins"), 3}};
    return t.value(c, 0);
}

} // namespace

QWidget* TDelegadoItensEntrada::createEditor(QWidget* pai, const QStyleOptionViewItem&,
                                             const QModelIndex& i) const {
    const QString c = campo ? campo(i.column()) : QString();
    QLineEdit* e = nullptr;
    // `limites` is asked first, so a field listed there gets the amount editor even if Digitos or
    // Tamanho also knows it.
    if (limites.contains(c)) {
        auto* v = new TEditorValor(c.toLatin1().constData(), pai);
        v->DefineLimites(limites.value(c));
        e = v;
    } else {
        e = new QLineEdit(pai);
        // A width of 0 falls through to the next test: "un" gives 0 here and 3 in Tamanho, so it
        // takes three characters of any kind, while "cfop" gives 9 and stops here.
        if (const int n = Digitos(c)) {
            e->setMaxLength(n);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), e));
        } else if (const int t = Tamanho(c)) {
            e->setMaxLength(t);
        }
        // Captures by reference because it is used only inside this call. The press handler within
        // it outlives the call, so it takes its own copy of the name.
        const auto acao = [&](const char* nome, QStyle::StandardPixmap icone, const char* dica) {
            QAction* a = e->addAction(e->style()->standardIcon(icone), QLineEdit::TrailingPosition);
            a->setObjectName(S(nome));
            const QString n = S(nome);
            // The name given here is the key in `dicas` and also what `botao` receives, so
            // renaming a button affects both.
            a->setToolTip(dicas.value(n, S(dica)));
            ui::connectGuarded(a, &QAction::triggered, e, [this, n] {
                if (botao)
                    botao(n);
            });
        };
        if (c == u"codigo_produto") {
            acao("pesquisaProduto", QStyle::SP_FileDialogContentsView, "Pesquisar");
            acao("cadastroProduto", QStyle::SP_FileDialogNewFolder, "Cadastro de Produtos");
        } else if (c == u"codigo_cfop") {
            acao("pesquisaCfop", QStyle::SP_FileDialogContentsView, "Pesquisar");
        }
    }
    e->setObjectName(c);
    if (aberto)
        aberto(c, e);
    return e;
}

void TDelegadoItensEntrada::setEditorData(QWidget* editor, const QModelIndex& i) const {
    const QString texto = i.data(Qt::DisplayRole).toString();
    if (auto* v = qobject_cast<TEditorValor*>(editor)) {
        // A text that is no number empties the editor instead of showing 0, which lets
        // setModelData see that nothing was typed.
        if (const auto d = parseScreenDecimal(texto))
            v->Mostra(*d);
        else
            v->clear();
        v->selectAll();
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(texto);
        e->selectAll();
    }
}

void TDelegadoItensEntrada::setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const {
    const QString antes = i.data(Qt::DisplayRole).toString();
    if (auto* v = qobject_cast<TEditorValor*>(editor)) {
        // Tested before Conclui, so that a blank is not treated as an amount. An erased 5 is
        // written as an empty QVariant, and a cell already blank is left untouched.
        if (v->text().trimmed().isEmpty()) {
            if (!antes.isEmpty())
                m->setData(i, QVariant());
            return;
        }
        if (!v->Conclui())
            return;
        const auto anterior = parseScreenDecimal(antes);
        // A 0 typed in a blank cell is written, because the blank gives no earlier number to
        // compare with.
        if (!anterior || *anterior != v->Valor())
            m->setData(i, QVariant::fromValue(v->Valor()));
        return;
    }
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (e && e->text() != antes)
        m->setData(i, e->text().trimmed());
}
