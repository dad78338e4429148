/*
 * Builds the editor tabs for amounts, texts, the contingency reason and products, along with the
 * length-limited memo and the decimal cell display. On the header tabs, Mostra fills the widgets
 * from the record's header, Le puts the typed content back, and DefineEdicao sets their read-only
 * state. Until Le runs, what was typed exists only in the widgets. Product lines take another
 * path: they are added and deleted through the record, and the grid is refreshed afterwards.
 */
#include "nfe/PaginasNFe.h"

#include "nfe/GradeItensNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// A value missing from the header converts to a default Decimal, so the field shows zero instead
// of staying blank.
QString MostraValor(const QVariant& v) {
    return formatDecimal(v.value<Decimal>(), 2, Rounding::HalfEven);
}
} // namespace

TMemoNFe::TMemoNFe(const QString& nome, int limite, bool maiusculas, QWidget* parent)
    : QPlainTextEdit(parent), limite_(limite), maiusculas_(maiusculas) {
    setObjectName(nome);
    // Tab moves on to the next control instead of entering a tab character, so the memo can be
    // left by keyboard.
    setTabChangesFocus(true);
}

// Tells whether the text fits once it has replaced the selection. With a limit of 255, 250
// characters present and 10 selected, 12 new ones give 252 and fit; with nothing selected they
// give 262 and do not.
bool TMemoNFe::Cabe(const QString& texto) const {
    return toPlainText().size() - textCursor().selectedText().size() + texto.size() <= limite_;
}

void TMemoNFe::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    // Keys without printable text, such as Backspace and the arrows, skip the limit, so a full
    // memo can still be corrected.
    if (!t.isEmpty() && t.at(0).isPrint()) {
        if (!Cabe(t))
            return;
        if (maiusculas_ && t != t.toUpper()) {
            // The capital is inserted directly because the base class would enter the character as
            // it was typed. Like a normal key press, this replaces the selection.
            insertPlainText(t.toUpper());
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

// Pasted text goes in whole or not at all, and a refusal is announced, whereas a typed character
// over the limit is just dropped. Capitals are made before measuring, so the length tested is the
// length inserted.
void TMemoNFe::insertFromMimeData(const QMimeData* source) {
    const QString t = maiusculas_ ? source->text().toUpper() : source->text();
    if (!Cabe(t)) {
        Alerta(S("O texto colado passa de %1 caracteres.").arg(limite_));
        return;
    }
    insertPlainText(t);
}

// The "Valores" tab: the totals read-only, the typed amounts in the amount editor; leaving a
// typed amount in the editing mode recomputes the totals.
TPaginaValoresNFe::TPaginaValoresNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    struct Linha {
        const char* legenda;
        const char* coluna;
        bool editavel;
    };
    // The order here is the order on screen. `coluna` serves as both widget name and header key;
    // captions such as "Desconto" and "Sub Total" occur twice, so only the column identifies a
    // field.
    static const Linha kLinhas[] = {
        {"Base ICMS", "base_icms", false},
        {"Valor ICMS", "valor_icms", false},
        {"Base Sub. ICMS", "base_subs", false},
        {"ICMS Subst.", "icms_subs", false},
        {"Base IPI", "base_ipi", false},
        {"Valor IPI", "valor_ipi", false},
        {"Base ISS", "base_iss", false},
        {"Valor ISS", "valor_iss", false},
        {"Despesa Financ.", "despesa_financeira", true},
        {"Valor Frete", "valor_frete", true},
        {"Valor Despesas", "valor_despesas", true},
        {"Embalagem", "embalagem", true},
        {"Valor Seguro", "valor_seguro", true},
        {"Valor Serviços", "valor_servicos", false},
        {"Valor Produtos", "valor_produtos", false},
        {"Sub Total", "subtotal1", false},
        {"Desconto", "desconto", true},
        {"Descarga", "descarga2", false},
        {"Valor Frete", "frete2", false},
        {"Complemento", "complemento2", false},
        {"Outros", "outros2", false},
        {"Desconto", "desconto2", false},
        {"Sub Total", "subtotal2", false},
        {"Total Nota", "valor_nota", false},
    };
    auto* grade = new QGridLayout(pagina);
    int i = 0;
    for (const Linha& l : kLinhas) {
        QLineEdit* e = nullptr;
        if (l.editavel) {
            auto* v = new TEditorValor(l.coluna, pagina);
            ui::connectGuarded(v, &TEditorValor::Saiu, pagina, [this] {
                if (janela_.Edicao()) {
                    // The typed amounts must reach the header before the totals are recomputed, or
                    // the new amount would be left out.
                    Le();
                    janela_.RecalculaTotais();
                }
            });
            e = v;
        } else {
            e = new QLineEdit(pagina);
            e->setObjectName(QString::fromLatin1(l.coluna));
            e->setReadOnly(true);
            // Totals take no focus, so Tab moves among the typed amounts only.
            e->setFocusPolicy(Qt::NoFocus);
        }
        e->setAlignment(Qt::AlignRight);
        auto* rotulo = new QLabel(QString::fromUtf8(l.legenda), pagina);
        rotulo->setBuddy(e);
        // Eight fields fill a column, each label sitting above its editor. Field 10, "Valor
        // Despesas", goes to column 1, with its label in row 4 and its editor in row 5.
        grade->addWidget(rotulo, (i % 8) * 2, i / 8);
        grade->addWidget(e, (i % 8) * 2 + 1, i / 8);
        campos_.push_back({QString::fromLatin1(l.coluna), e, l.editavel});
        ++i;
    }
    // The fields occupy rows 0 to 15; the empty row 16 takes the spare height and keeps them
    // together at the top.
    grade->setRowStretch(16, 1);
}

// An unknown column gives null, so the result needs a test before use.
QLineEdit* TPaginaValoresNFe::Campo(const QString& coluna) const {
    for (const auto& c : campos_)
        if (c.coluna == coluna)
            return c.editor;
    return nullptr;
}

void TPaginaValoresNFe::Mostra() {
    for (const auto& c : campos_) {
        const QVariant v = janela_.Registro().Cabecalho().value(c.coluna);
        // The cast holds because the constructor creates a TEditorValor for exactly the fields
        // marked `editavel`.
        if (c.editavel)
            static_cast<TEditorValor*>(c.editor)->Mostra(v.value<Decimal>());
        else
            c.editor->setText(MostraValor(v));
    }
}

// Only typed amounts are written back. The totals stay out, so their text, rounded to two places
// for display, does not replace the header's values.
void TPaginaValoresNFe::Le() {
    for (const auto& c : campos_)
        if (c.editavel)
            janela_.Registro().Cabecalho().insert(
                c.coluna, QVariant::fromValue(static_cast<TEditorValor*>(c.editor)->Valor()));
}

void TPaginaValoresNFe::DefineEdicao(bool edicao) {
    // The totals are skipped and remain read-only in both modes.
    for (const auto& c : campos_)
        if (c.editavel)
            c.editor->setReadOnly(!edicao);
}

TPaginaInformacoesNFe::TPaginaInformacoesNFe(QWidget* pagina, TFrmEmitirNFE& janela)
    : TPaginaNFe(pagina, janela) {
    auto* l = new QVBoxLayout(pagina);
    // Both memos hold up to 1500 characters and turn typed or pasted text into capitals.
    inf_adicionaisfisco = new TMemoNFe(S("inf_adicionaisfisco"), 1500, true, pagina);
    inf_adicionais = new TMemoNFe(S("inf_adicionais"), 1500, true, pagina);
    auto* r1 = new QLabel(S("Informações de Interesse do Fisco"), pagina);
    r1->setBuddy(inf_adicionaisfisco);
    auto* r2 = new QLabel(S("Informações Complementares de Interesse do Contribuinte"), pagina);
    r2->setBuddy(inf_adicionais);
    l->addWidget(r1);
    l->addWidget(inf_adicionaisfisco);
    l->addWidget(r2);
    l->addWidget(inf_adicionais);
}

// Setting the text this way bypasses the memo's limit and capitals, so a stored text appears as it
// is, even if longer or in lower case.
void TPaginaInformacoesNFe::Mostra() {
    inf_adicionaisfisco->setPlainText(janela_.Registro().Texto(S("inf_adicionaisfisco")));
    inf_adicionais->setPlainText(janela_.Registro().Texto(S("inf_adicionais")));
}

void TPaginaInformacoesNFe::Le() {
    auto& cab = janela_.Registro().Cabecalho();
    cab.insert(S("inf_adicionaisfisco"), inf_adicionaisfisco->toPlainText());
    cab.insert(S("inf_adicionais"), inf_adicionais->toPlainText());
}

void TPaginaInformacoesNFe::DefineEdicao(bool edicao) {
    inf_adicionaisfisco->setReadOnly(!edicao);
    inf_adicionais->setReadOnly(!edicao);
}

TPaginaContingenciaNFe::TPaginaContingenciaNFe(QWidget* pagina, TFrmEmitirNFE& janela)
    : TPaginaNFe(pagina, janela) {
    auto* l = new QVBoxLayout(pagina);
    // Unlike the two information texts, the justification keeps the case it was typed in, and its
    // limit is 255.
    justificacontingencia = new TMemoNFe(S("justificacontingencia"), 255, false, pagina);
    auto* r = new QLabel(S("Justificativa da Contingência"), pagina);
    r->setBuddy(justificacontingencia);
    l->addWidget(r);
    l->addWidget(justificacontingencia);
}

void TPaginaContingenciaNFe::Mostra() {
    justificacontingencia->setPlainText(janela_.Registro().Texto(S("justificacontingencia")));
}

void TPaginaContingenciaNFe::Le() {
    janela_.Registro().Cabecalho().insert(S("justificacontingencia"), justificacontingencia->toPlainText());
}

void TPaginaContingenciaNFe::DefineEdicao(bool edicao) {
    justificacontingencia->setReadOnly(!edicao);
}

// The "Produtos" tab: the note's product lines and the two item buttons; the cells of the grid
// and what typing in them does are the item entry's.
TPaginaProdutosNFe::TPaginaProdutosNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    auto* l = new QVBoxLayout(pagina);
    auto* botoes = new QHBoxLayout;
    Incluir = new QPushButton(S("[F2] - Incluir"), pagina);
    Incluir->setObjectName(S("Incluir"));
    Excluir = new QPushButton(S("[F3] - Excluir"), pagina);
    Excluir->setObjectName(S("Excluir"));
    botoes->addWidget(Incluir);
    botoes->addWidget(Excluir);
    botoes->addStretch();
    GridProdutos = new QTableView(pagina);
    GridProdutos->setObjectName(S("GridProdutos"));
    l->addLayout(botoes);
    l->addWidget(GridProdutos);
    Itens = new TGradeItensNFe(GridProdutos, janela.Registro().produtos_nota, janela, false);
    ui::connectGuarded(Incluir, &QPushButton::clicked, pagina, [this] { IncluirClick(); });
    ui::connectGuarded(Excluir, &QPushButton::clicked, pagina, [this] { ExcluirClick(); });
    // The buttons must already exist here. The tab starts outside the editing mode.
    DefineEdicao(false);
}

// Text that parses as a number is shown with `casas_` decimals, halves to even; other text falls
// back to the default display. Only the display is rounded, not the value in the model.
QString TDelegadoCasasNFe::displayText(const QVariant& valor, const QLocale& local) const {
    if (const auto d = parseScreenDecimal(valor.toString()))
        return formatDecimal(*d, casas_, Rounding::HalfEven);
    return QStyledItemDelegate::displayText(valor, local);
}

void TPaginaProdutosNFe::DefineCasas(int qtd, int valorUn) {
    Itens->DefineCasas(qtd, valorUn);
}

void TPaginaProdutosNFe::Mostra() {
    GridProdutos->resizeColumnsToContents();
}

// The grid stays enabled outside the editing mode, so the lines can still be browsed; the services
// tab disables its grid as well.
void TPaginaProdutosNFe::DefineEdicao(bool edicao) {
    Incluir->setEnabled(edicao);
    Excluir->setEnabled(edicao);
}

void TPaginaProdutosNFe::IncluirClick() {
    const qint64 pk = janela_.Registro().IncluiLinha(S("P"));
    Itens->Releia(pk, S("codigo_produto"));
    // The click may have moved the focus to the button, so it is returned to the grid for typing.
    GridProdutos->setFocus();
}

void TPaginaProdutosNFe::ExcluirClick() {
    // The index is taken before the deletion because its row is needed again at the end to place
    // the cursor.
    const QModelIndex i = GridProdutos->currentIndex();
    if (!i.isValid())
        return;
    if (!Pergunta(S("Deseja Excluir Este Produto ?")))
        return;
    auto& r = janela_.Registro();
    // The view's row is used directly as the dataset's row, which relies on the grid showing the
    // lines in the dataset's order.
    const auto pk = r.produtos_nota.integer(i.row(), r.produtos_nota.fieldIndex(S("pk")));
    if (pk)
        r.ExcluiLinha(*pk);
    janela_.RecalculaTotais();
    janela_.AtualizaSQL();
    // The cursor stays on the same row number, or moves to the new last row. Deleting row 2 of
    // three leaves two lines, so row 1 is chosen; with no lines left the row is -1, which is no
    // valid cell.
    GridProdutos->setCurrentIndex(
        GridProdutos->model()->index(qMin(i.row(), r.produtos_nota.rowCount() - 1), 0));
    GridProdutos->setFocus();
}
