/*
 * Edits the cells of a grid in place, choosing the editor by the field name that `campo` gives for
 * the column. Qt calls createEditor, then setEditorData to load the shown text, and setModelData
 * to write back. Each of them asks for the field name anew, so the three must agree on what a name
 * means. Writing back compares with the shown text first, so an unchanged cell does not touch the
 * model.
 */
#include "stock/DelegadoEntradas.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

bool Dinheiro(const QString& c) {
    return c == u"desconto" || c == u"frete" || c == u"outras_despesas" || c == u"valor_transportadora";
}
bool Digitos(const QString& c) {
    return c == u"documento" || c == u"codigo_fornecedor" || c == u"codigo_despesa";
}
// The two lists: their captions and the stored letters.
const QStringList* Lista(const QString& c, QStringList* letras) {
    // Static, so the returned pointer stays valid after the call. The letters must keep the order
    // of the captions, since setModelData picks the letter by the combo box index.
    static const QStringList simNao{S("Sim"), S("Não")}, vistaPrazo{S("Vista"), S("Prazo")};
    if (c == u"possui_nota") {
        *letras = {S("S"), S("N")};
        return &simNao;
    }
    if (c == u"tipo") {
        *letras = {S("V"), S("P")};
        return &vistaPrazo;
    }
    return nullptr;
}

} // namespace

QWidget* TDelegadoEntradas::createEditor(QWidget* pai, const QStyleOptionViewItem& o,
                                         const QModelIndex& i) const {
    // Without a `campo` callback the name is empty, which leads to a plain line edit with no
    // limits.
    const QString c = campo ? campo(i.column()) : QString();
    QWidget* w = nullptr;
    QStringList letras;
    if (const QStringList* itens = Lista(c, &letras)) {
        auto* combo = new QComboBox(pai);
        combo->addItems(*itens);
        w = combo;
    } else if (Dinheiro(c)) {
        w = new TEditorValor(c.toLatin1().constData(), pai);
    } else {
        auto* e = new QLineEdit(pai);
        if (c == u"emissao") {
            // In this mask the digits are optional and blanks fill the gaps, so the date can be
            // left empty or half typed; GravaDataCelula deals with both.
            e->setInputMask(S("00/00/0000; "));
        } else if (Digitos(c)) {
            // Nine digits stay within a 32-bit integer. The pattern also accepts an empty text, so
            // the cell can be cleared.
            e->setMaxLength(9);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), e));
        } else if (c == u"nome_despesa") {
            e->setMaxLength(45);
        }
        if (c == u"codigo_fornecedor" || c == u"codigo_despesa") {
            QAction* botao = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
            botao->setObjectName(c == u"codigo_fornecedor" ? S("pesquisaFornecedor") : S("pesquisaDespesa"));
            botao->setToolTip(S("Pesquisar"));
            // The name is captured by copy because the click comes after createEditor has
            // returned.
            ui::connectGuarded(botao, &QAction::triggered, e, [this, c] {
                if (pesquisa)
                    pesquisa(c);
            });
        }
        w = e;
    }
    w->setObjectName(c);
    (void)o;
    // Runs last, so the callback receives an editor that already has its name, limits and search
    // button.
    if (aberto)
        aberto(c, w);
    return w;
}

void TDelegadoEntradas::setEditorData(QWidget* editor, const QModelIndex& i) const {
    const QString c = campo ? campo(i.column()) : QString();
    const QString texto = i.data(Qt::DisplayRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for an unknown caption, and the maximum turns that into the first
        // entry.
        combo->setCurrentIndex(std::max(0, combo->findText(texto)));
        return;
    }
    if (auto* valor = qobject_cast<TEditorValor*>(editor)) {
        // Text that does not parse as a number opens the editor at zero.
        valor->Mostra(parseScreenDecimal(texto).value_or(Decimal(0, 2)));
        valor->selectAll();
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(texto);
        if (c != u"emissao")
            e->selectAll();
    }
}

void TDelegadoEntradas::setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const {
    const QString c = campo ? campo(i.column()) : QString();
    const QString antes = i.data(Qt::DisplayRole).toString();
    QStringList letras;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        Lista(c, &letras);
        // The model gets the stored letter, not the caption: choosing "Não" is index 1 and writes
        // "N".
        if (combo->currentText() != antes && combo->currentIndex() >= 0)
            m->setData(i, letras.value(combo->currentIndex()));
        return;
    }
    if (auto* valor = qobject_cast<TEditorValor*>(editor)) {
        // When the editor does not accept its content, the cell keeps its old value.
        if (!valor->Conclui())
            return;
        const Decimal v = valor->Valor();
        // The comparison is made at two decimals, as text, so a difference that vanishes in that
        // rounding is not written.
        if (formatDecimal(v, 2, Rounding::HalfEven) != antes)
            m->setData(i, QVariant::fromValue(v));
        return;
    }
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e || e->text() == antes)
        return;
    if (c == u"emissao") {
        GravaDataCelula(e, m, i);
        return;
    }
    m->setData(i, e->text().trimmed());
}

void GravaDataCelula(const QLineEdit* e, QAbstractItemModel* m, const QModelIndex& i) {
    // An untouched mask still returns its slashes. They are removed before the test, so an empty
    // date is stored as an empty value instead of being reported as invalid.
    if (QString(e->text()).remove(u'/').trimmed().isEmpty()) {
        m->setData(i, QVariant());
        return;
    }
    const auto d = parseScreenDate(e->text());
    // A date that does not parse, such as a half-typed one, brings up the message and leaves the
    // model unchanged.
    if (!d) {
        Alerta(S("Data Inválida !"));
        return;
    }
    m->setData(i, *d);
}
