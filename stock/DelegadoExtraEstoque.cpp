/*
 * Builds, fills and reads back the cell editors of a grid whose columns are told apart by the
 * field name `campo` gives. createEditor chooses the editor from that name; setEditorData and
 * setModelData look only at the class of the editor they receive. TEditorValor is itself a
 * QLineEdit, so both must try it before the plain line edit. Values reach the model only through
 * setModelData, and only when they differ from what the cell shows.
 */
#include "stock/DelegadoExtraEstoque.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

bool Valor(const QString& c) {
    return c == u"valor_un" || c == u"valor_total";
}

} // namespace

QWidget* TDelegadoExtraEstoque::createEditor(QWidget* pai, const QStyleOptionViewItem&,
                                             const QModelIndex& i) const {
    // Without `campo`, or for a field not named below, the cell gets a plain text editor with no
    // limits.
    const QString c = campo ? campo(i.column()) : QString();
    QWidget* w = nullptr;
    if (c == u"saida_entrada") {
        auto* combo = new QComboBox(pai);
        combo->addItems({S("Entrada"), S("Saída")});
        w = combo;
    } else if (Valor(c) || c == u"qtd") {
        auto* v = new TEditorValor(c.toLatin1().constData(), pai);
        // The quantity alone replaces the editor's own limits: fourteen nines at three decimals,
        // so up to 99999999999.999.
        if (c == u"qtd")
            v->DefineLimites({Decimal(99999999999999, 3), 3, true});
        w = v;
    } else {
        auto* e = new QLineEdit(pai);
        if (c == u"codigo_produto") {
            e->setMaxLength(13);
            // The pattern also accepts an empty text, so the code can be erased. The validator
            // belongs to the editor and goes with it.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), e));
            QAction* botao = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
            botao->setObjectName(S("pesquisaProduto"));
            botao->setToolTip(S("Pesquisar"));
            // `pesquisa` is read when the button is pressed, so it may be set after the editor was
            // opened.
            ui::connectGuarded(botao, &QAction::triggered, e, [this] {
                if (pesquisa)
                    pesquisa();
            });
        } else if (c == u"motivo") {
            e->setMaxLength(100);
            // typed in upper case, the cursor kept where it was
            ui::connectGuarded(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                // setText does not emit textEdited, so the rewrite below does not call this
                // handler again. It does move the cursor to the end: "b" typed between "A" and "C"
                // leaves the cursor at 2, setText takes it to 3, and it is put back at 2.
                if (t == t.toUpper())
                    return;
                const int cursor = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(cursor);
            });
        }
        w = e;
    }
    // The name is set before `aberto` is called, so the screen can already find the editor by its
    // field. The view calls setEditorData later, so at that moment the editor does not yet hold
    // the cell's value.
    w->setObjectName(c);
    if (aberto)
        aberto(c, w);
    return w;
}

void TDelegadoExtraEstoque::setEditorData(QWidget* editor, const QModelIndex& i) const {
    const QString texto = i.data(Qt::DisplayRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for a text not in the list, a blank cell for instance; max turns that
        // into 0, "Entrada".
        combo->setCurrentIndex(std::max(0, combo->findText(texto)));
        return;
    }
    if (auto* valor = qobject_cast<TEditorValor*>(editor)) {
        // A text that is no number opens as zero, with as many decimals as the editor's limits ask
        // for.
        valor->Mostra(parseScreenDecimal(texto).value_or(Decimal(0, valor->Limites().casas)));
        valor->selectAll();
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(texto);
        e->selectAll();
    }
}

void TDelegadoExtraEstoque::setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const {
    const QString antes = i.data(Qt::DisplayRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The comparison uses the words shown, but the model receives a letter taken from the
        // position: 0 is "E", otherwise "S". Changing the order of the items in createEditor would
        // swap the two.
        if (combo->currentText() != antes && combo->currentIndex() >= 0)
            m->setData(i, combo->currentIndex() == 0 ? S("E") : S("S"));
        return;
    }
    if (auto* valor = qobject_cast<TEditorValor*>(editor)) {
        if (!valor->Conclui())
            return;
        const Decimal v = valor->Valor();
        const auto anterior = parseScreenDecimal(antes);
        // Numbers are compared, not their texts, so formatting alone does not cause a write. A
        // cell that held no number is written whatever the value.
        if (!anterior || *anterior != v)
            m->setData(i, QVariant::fromValue(v));
        return;
    }
    auto* e = qobject_cast<QLineEdit*>(editor);
    // The text is trimmed only after the comparison, so a blank added at the end still causes a
    // write, of the trimmed text.
    if (e && e->text() != antes)
        m->setData(i, e->text().trimmed());
}
