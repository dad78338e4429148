/*
 * Lets the user edit the bank lines that pay a purchase entry, leaving the SQL to the estoque
 * functions. The constructor hands TEditorLinhas its steps (query, show, lock, store, delete) as
 * lambdas and then builds the fields; abre() comes after that and loads the list. Each reset of
 * the list model redraws the row buttons and the footer sum. On saving, grava() settles the code
 * and the amount, builds a TLinhaBanco, has it checked and only then stores it. codigoConsultado_
 * is shared by showing, typing, searching and saving, so that one code is not looked up twice.
 */
#include "stock/PaginaBancoEntrada.h"

#include "catalogue/ControlesPagina.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/EditorLinhas.h"
#include "shell/EditorValor.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "stock/PagamentoEntrada.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

// Literals go through UTF-8 because captions and messages carry accents.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The list's amounts as "#,##0.00" and the clearing flag as a word.
class TModeloBanco : public ui::ResultModel {
public:
    using ui::ResultModel::ResultModel;
    // Only the display text of two columns changes; other roles and columns get the base model's
    // answer. An empty amount shows as zero.
    QVariant data(const QModelIndex& i, int papel) const override {
        if (papel == Qt::DisplayRole && i.isValid() && i.row() < rowCount()) {
            const QString campo = columns().value(i.column()).field;
            const int f = fieldIndex(campo);
            if (campo == u"valor" && f >= 0)
                return formatDecimal(decimal(i.row(), f).value_or(Decimal()), 2, Rounding::HalfEven);
            if (campo == u"baixa" && f >= 0)
                return text(i.row(), f).trimmed() == u"S" ? S("Sim") : S("Não");
        }
        return ui::ResultModel::data(i, papel);
    }
};

} // namespace

// The lambdas read the members when they run, not when they are made, so they can be written here
// before montaEditores() has created the fields they use.
TPaginaBancoEntrada::TPaginaBancoEntrada(QWidget* pagina, db::Connection& conexao, qint64 numero,
                                         bool lancado)
    : QObject(pagina), conexao_(conexao), numero_(numero), lancado_(lancado) {
    TEditorLinhas::Passos passos;
    passos.consulta = [this] { return estoque::LinhasBanco(conexao_, numero_); };
    passos.mostra = [this](int linha) { mostra(linha); };
    passos.trava = [this](bool livre) { trava(livre); };
    passos.inclusao = [this] {
        // Row -1 stands for no row: the date is emptied and the amount goes back to zero, so
        // nothing of the line shown before slips into the new one.
        mostra(-1);
        baixa->setChecked(true); // the column's default: cleared at once
        codigo_conta->setFocus();
    };
    passos.alteracao = [this] {
        mostra(editor->linhaAtual());
        codigo_conta->setFocus();
    };
    // An empty result means the line was refused and nothing was stored; otherwise it is the key
    // of the stored line.
    passos.grava = [this](std::optional<qint64> pk) { return grava(pk); };
    passos.exclui = [this](qint64 pk) {
        estoque::ExcluiLinhaBanco(conexao_, numero_, pk);
        return true;
    };
    TEditorLinhas::Textos textos;
    textos.semRegistroExclusao = S("Nenhum Registro Selecionado Para Exclusão !");
    textos.confirmaExclusao = S("Deseja Realmente Excluir Este Registro ?");
    // The column order matters: botoesLinhas() puts its buttons in column 0, "acoes", and the
    // widths set below go by position (0 the actions, 2 the account name).
    TEditorLinhas::Desenho desenho{"GridEntrad4",
                                   "Entrad4",
                                   {{S("acoes"), S("Ações")},
                                    {S("codigo_conta"), S("Cod. Conta")},
                                    {S("nome_conta"), S("Conta")},
                                    {S("data_cheque"), S("Data Cheque")},
                                    {S("cheque"), S("Nº Cheque")},
                                    {S("valor"), S("Valor")},
                                    {S("baixa"), S("Baixar?")},
                                    {S("historico"), S("Histórico")}},
                                   {"Incluir", "Excluir", "Alterar", "Salvar", "Abandonar"}};
    desenho.alturaBotoes = 0;
    desenho.esticaBotoes = true;
    desenho.alturaLinha = 24;
    desenho.modelo = new TModeloBanco(this);
    editor = new TEditorLinhas(pagina, desenho, std::move(passos), textos);
    Entrad4 = editor->modelo;
    GridEntrad4 = editor->grade;
    GridEntrad4->setColumnWidth(0, 56);
    GridEntrad4->setColumnWidth(2, 200);
    QPushButton *excluir = nullptr, *alterar = nullptr;
    editor->copiaBotoes(Incluir, excluir, alterar, Salvar, Abandonar);
    // Deleting and altering are the buttons of each row of the list.
    excluir->hide();
    // Both stay hidden but their actions are still used: the row buttons call excluirClick() and
    // alterarClick() of the editor.
    alterar->hide();
    // A view drops its index widgets when its model is reset, so the row buttons have to be made
    // again after every reload.
    connect(Entrad4, &QAbstractItemModel::modelReset, this,
            [this] { ui::guarded([this] { botoesLinhas(); }); });

    // The group and its vertical layout must exist before montaEditores(), which adds the field
    // grid to that layout; the button panel is added afterwards and so sits below the fields.
    GroupBanco = new QGroupBox(S("Pagamento Bancário"), pagina);
    GroupBanco->setObjectName(S("GroupBanco"));
    auto* v = new QVBoxLayout(GroupBanco);
    montaEditores();
    v->addLayout(editor->painelBotoes);
    somaValor = new QLabel(S("0,00"), pagina);
    somaValor->setObjectName(S("somaValor"));
    somaValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Has to follow montaEditores(), since it uses the field pointers. The form starts locked.
    trava(false);
}

// The fields are created without a parent; they get one when the grid is added to the group's
// layout at the end.
void TPaginaBancoEntrada::montaEditores() {
    auto* g = new QGridLayout;
    codigo_conta = CriaTexto("codigo_conta", 9);
    InstalaMaiusculas(codigo_conta);
    pesquisaConta = new QToolButton;
    pesquisaConta->setObjectName(S("pesquisaConta"));
    pesquisaConta->setText(S("..."));
    pesquisaConta->setToolTip(S("Pesquisa De Bancos"));
    // Without focus of its own, a click here does not take it from the code field, so a half-typed
    // code is not looked up and refused before the search opens.
    pesquisaConta->setFocusPolicy(Qt::NoFocus);
    nome_conta = CriaTexto("nome_conta", 45);
    // The name is never typed: it comes from the lookup, the search or the stored line, and is
    // saved along with the code.
    nome_conta->setReadOnly(true);
    nome_conta->setFocusPolicy(Qt::NoFocus);
    data_cheque = new QLineEdit;
    data_cheque->setObjectName(S("data_cheque"));
    // Mask digits are optional, so an untouched field reads "//" and a date can be left half
    // typed; grava() tells the two apart.
    data_cheque->setInputMask(S("00/00/0000; "));
    cheque = CriaTexto("cheque", 9);
    InstalaSomenteNumeros(cheque);
    historico = CriaTexto("historico", 60);
    InstalaMaiusculas(historico);
    valor = new TEditorValor("valor");
    baixa = new QCheckBox(S("Baixar ?"));
    baixa->setObjectName(S("baixa"));
    auto* codigo = new QHBoxLayout;
    codigo->setContentsMargins(0, 0, 0, 0);
    codigo->addWidget(codigo_conta);
    codigo->addWidget(pesquisaConta);
    auto* caixaCodigo = new QWidget;
    caixaCodigo->setLayout(codigo);
    g->addWidget(Rotulo(S("Código"), codigo_conta), 0, 0);
    g->addWidget(caixaCodigo, 1, 0);
    PoeControle(g, 0, 1, S("Conta"), nome_conta, 3);
    PoeControle(g, 1, 0, S("DATA "), data_cheque);
    PoeControle(g, 1, 1, S("Nº Cheque"), cheque);
    PoeControle(g, 1, 2, S("Valor"), valor);
    g->addWidget(baixa, 3, 3);
    PoeControle(g, 2, 0, S("Histórico"), historico, 4);
    g->setColumnStretch(1, 1);
    static_cast<QVBoxLayout*>(GroupBanco->layout())->addLayout(g);
    ui::connectGuarded(codigo_conta, &QLineEdit::editingFinished, this, [this] { codigoDigitado(); });
    ui::connectGuarded(pesquisaConta, &QToolButton::clicked, this, &TPaginaBancoEntrada::pesquisaContaClick);
}

void TPaginaBancoEntrada::abre() {
    editor->abre();
    // A posted entry's payment is only looked at.
    if (lancado_) {
        // Set after the editor has opened. Disabling the grid also disables the row buttons inside
        // it, so a posted entry offers neither adding, altering nor deleting from here.
        Incluir->setEnabled(false);
        GridEntrad4->setEnabled(false);
    }
}

void TPaginaBancoEntrada::botoesLinhas() {
    const int fpk = Entrad4->fieldIndex(S("pk"));
    for (int r = 0; r < Entrad4->rowCount(); ++r) {
        const qint64 pk = Entrad4->integer(r, fpk).value_or(0);
        auto* celula = new QWidget;
        auto* l = new QHBoxLayout(celula);
        l->setContentsMargins(1, 0, 1, 0);
        l->setSpacing(2);
        // A flag rather than a member pointer: the sanitized build's compiler took the captured
        // pointer for uninitialised.
        const auto botao = [&](const char* nome, QStyle::StandardPixmap icone, const char* dica,
                               bool excluir) {
            auto* b = new QToolButton(celula);
            b->setObjectName(S(nome));
            b->setIcon(celula->style()->standardIcon(icone));
            b->setToolTip(S(dica));
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            // The button keeps the line's key, not its row number, and finds the row again when
            // clicked. The row must be current before the editor acts, because altering shows the
            // editor's current line.
            ui::connectGuarded(b, &QToolButton::clicked, this, [this, pk, excluir] {
                // the row of the button becomes the current one first
                for (int i = 0; i < Entrad4->rowCount(); ++i)
                    if (Entrad4->integer(i, Entrad4->fieldIndex(S("pk"))) == pk)
                        GridEntrad4->setCurrentIndex(Entrad4->index(i, 1));
                if (excluir)
                    editor->excluirClick();
                else
                    editor->alterarClick();
            });
            l->addWidget(b);
        };
        botao("excluirLinha", QStyle::SP_TrashIcon, "Excluir", true);
        botao("alterarLinha", QStyle::SP_FileDialogDetailedView, "Alterar", false);
        // The view takes ownership of the cell widget, so it is not deleted here.
        GridEntrad4->setIndexWidget(Entrad4->index(r, 0), celula);
    }
    // The sum is read from the database, not added up from the rows shown, and is refreshed with
    // each reset of the list.
    somaValor->setText(formatDecimal(estoque::SomaLinhasBanco(conexao_, numero_), 2, Rounding::HalfEven));
}

void TPaginaBancoEntrada::mostra(int linha) {
    const bool tem = linha >= 0 && linha < Entrad4->rowCount();
    codigo_conta->setText(CampoTexto(Entrad4, linha, "codigo_conta"));
    // A stored code counts as already looked up, so leaving the field unchanged runs no query and
    // keeps the stored name.
    codigoConsultado_ = codigo_conta->text();
    nome_conta->setText(CampoTexto(Entrad4, linha, "nome_conta"));
    const int fd = Entrad4->fieldIndex(S("data_cheque"));
    const auto d = tem && fd >= 0 ? Entrad4->date(linha, fd) : std::nullopt;
    data_cheque->setText(d ? formatDate(*d) : QString());
    cheque->setText(CampoTexto(Entrad4, linha, "cheque"));
    historico->setText(CampoTexto(Entrad4, linha, "historico"));
    valor->Mostra(CampoQuantia(Entrad4, linha, "valor").value_or(Decimal(0, 2)));
    // Ticked when there is no row, and for any stored value other than "N", an empty one included.
    baixa->setChecked(!tem || CampoTexto(Entrad4, linha, "baixa") != u"N");
}

// The editors take typing only while a line is added or altered.
void TPaginaBancoEntrada::trava(bool livre) {
    // nome_conta is left out because it stays read-only in both states. The cast gives the list a
    // single element type.
    for (QLineEdit* e : {codigo_conta, data_cheque, cheque, historico, static_cast<QLineEdit*>(valor)})
        e->setReadOnly(!livre);
    baixa->setEnabled(livre);
    pesquisaConta->setEnabled(livre && !lancado_);
}

// True also when there was nothing to look up: no line being edited, a posted entry, or an
// unchanged code. After "12" is found on leaving the field, the call from grava() sees "12" again
// and passes without a query.
bool TPaginaBancoEntrada::codigoDigitado() {
    if (!editor->editando() || lancado_ || codigo_conta->text() == codigoConsultado_)
        return true;
    // Remembered before the lookup, so the same text is not asked about again, whatever the
    // answer.
    codigoConsultado_ = codigo_conta->text();
    const QString codigo = codigo_conta->text().trimmed();
    if (codigo.isEmpty()) {
        nome_conta->clear();
        return true;
    }
    // Only the flag matters; it later separates an unknown account number from text that is no
    // number.
    bool numero = false;
    codigo.toLongLong(&numero);
    const std::optional<QString> nome = estoque::NomeConta(conexao_, codigo);
    if (nome) {
        nome_conta->setText(*nome);
        return true;
    }
    // A code that is not a number changes nothing; a number of no account clears both.
    if (numero) {
        codigo_conta->clear();
        nome_conta->clear();
        // Kept equal to the field just cleared, so the next call finds no change and does not
        // alert again.
        codigoConsultado_.clear();
    }
    codigo_conta->setFocus();
    Alerta(S("Código Não Encontrado !"));
    return false;
}

void TPaginaBancoEntrada::pesquisaContaClick() {
    if (!editor->editando() || lancado_)
        return;
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = GroupBanco->window();
    p.TabelaPesquisa.Nome = S("contas");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome_conta");
    p.TabelaPesquisa.SelectColunas = {S("nome_conta, codigo")};
    p.GridPesquisa.DescricaoColunas = {S("Conta"), S("Código")};
    p.TituloPesquisa = S("Pesquisa De Bancos");
    if (!p.Execute())
        return;
    codigo_conta->setText(p.ResultadoPesquisa().FieldText(S("codigo")));
    // Setting the text from code does not emit editingFinished, but leaving the field later does;
    // this keeps the chosen account from being looked up a second time.
    codigoConsultado_ = codigo_conta->text();
    nome_conta->setText(p.ResultadoPesquisa().FieldText(S("nome_conta")));
    data_cheque->setFocus();
}

// Each refusal puts the focus on the field to correct and returns nothing, before anything is
// written. An empty key makes a new line, a given one alters that line.
std::optional<qint64> TPaginaBancoEntrada::grava(std::optional<qint64> pk) {
    // An amount or code still being typed is settled as leaving its field would.
    if (!codigoDigitado())
        return std::nullopt;
    if (!valor->Conclui()) {
        valor->setFocus();
        return std::nullopt;
    }
    estoque::TLinhaBanco l;
    l.pk = pk;
    l.numero = numero_;
    l.codigo_conta = codigo_conta->text();
    l.nome_conta = nome_conta->text();
    l.data_cheque = parseScreenDate(data_cheque->text());
    // A blank date is allowed: "//" without its slashes is empty and passes as no date. "12/03/"
    // leaves "1203" with no date parsed, so it is refused.
    if (!l.data_cheque && !QString(data_cheque->text()).remove(u'/').trimmed().isEmpty()) {
        data_cheque->setFocus();
        Alerta(S("Data Inválida !"));
        return std::nullopt;
    }
    bool ok = false;
    // An empty cheque number fails the conversion and leaves the line without one, rather than
    // with zero.
    const qint64 n = cheque->text().trimmed().toLongLong(&ok);
    if (ok)
        l.cheque = n;
    l.historico = historico->text().trimmed();
    // Read only after Conclui() has accepted the text, so it is the settled amount.
    l.valor = valor->Valor();
    l.baixa = baixa->isChecked();
    // The refusal names its field: "valor" sends the focus to the amount, any other name to the
    // account code.
    if (const auto recusa = estoque::ChecaLinhaBanco(l)) {
        (recusa->campo == u"valor" ? static_cast<QWidget*>(valor) : codigo_conta)->setFocus();
        Alerta(recusa->mensagem);
        return std::nullopt;
    }
    return estoque::GravaLinhaBanco(conexao_, l);
}

// Returns false for keys it does not handle, so the caller can go on with them. Ctrl and Alt
// combinations are left alone; Shift is not checked.
bool TPaginaBancoEntrada::tecla(QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (e->key()) {
    case Qt::Key_F2:
    case Qt::Key_F7:
    case Qt::Key_F8:
        return editor->tecla(e);
    default:
        return false;
    }
}
