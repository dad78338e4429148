/*
 * Edits the entries of the bank accounts and previews their balances while the user types. Changes
 * of account, amount, type or clearing end in recalculaSaldosTela, which derives the three
 * balances shown from saldoAnterior_. MostraRegistro loads saldoAnterior_ and dataBaixa_ from the
 * record, and the change handlers update them during editing. salvarClick gathers the controls
 * into a TLancamentoBanco, lets RecalcularContas store it, then reads the row back for the screen.
 * Deleting takes a similar path through ExcluiLancamentoBanco, after RecusaLancamentoBanco has
 * ruled out linked and deleted entries.
 */
#include "payables/uFrmLacamentoBanco.h"

#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;

TFrmLacamentoBanco* FrmLacamentoBanco = nullptr;

// The payment link is tested first, so an entry both linked and deleted gets the payment message.
// A missing link and a link of 0 both count as none: with link 0 and excluido true the answer is
// the deleted message.
QString RecusaLancamentoBanco(const QString& acao, std::optional<qint64> lancamentoPagamento, bool excluido) {
    if (lancamentoPagamento.value_or(0) >= 1)
        return QStringLiteral("Impossível %1, este lançamento está vinculado há uma conta A pagar!")
            .arg(acao);
    if (excluido)
        return QStringLiteral("Impossível %1, este lançamento foi excluído!").arg(acao);
    return QString();
}

// Deleted wins over cleared: an entry that is both is painted orange.
std::optional<QColor> CorLancamentoBanco(bool excluido, bool baixa) {
    if (excluido)
        return QColor(0xFF, 0xC6, 0x8C);
    if (baixa)
        return QColor(0xC0, 0xDC, 0xC0);
    return std::nullopt;
}

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Names must be in lower case, since initStyleOption lowers the field name before looking it up
// here.
const QStringList kMoeda = {S("valor"), S("saldo_anterior"), S("saldo_contabil"), S("saldo_bancario")};

// Every cell bold and black, deleted entries orange and cleared ones green; money "#,##0.00".
class TCoresLancamento : public QStyledItemDelegate {
public:
    // The model is borrowed, not owned, and must live as long as the delegate paints.
    TCoresLancamento(ui::ResultModel* modelo, QObject* parent)
        : QStyledItemDelegate(parent), modelo_(modelo) {}

protected:
    // The base class fills the option from the model first; the changes below would be overwritten
    // if they came before it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int campo = modelo_->fieldOfColumn(index.column());
        // A money cell without a decimal value keeps the text of the base class. Half-even
        // rounding sends ties to the even digit: 2.345 shows 2.34 and 2.355 shows 2.36 before the
        // locale's separators.
        if (campo >= 0 && kMoeda.contains(modelo_->fieldName(campo).toLower()))
            if (const auto d = modelo_->decimal(index.row(), campo))
                option->text = formatDecimal(*d, 2, Rounding::HalfEven);
        option->font.setBold(true);
        option->palette.setColor(QPalette::Text, Qt::black);
        // Selected rows keep black text too, instead of the palette's highlight colour.
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
        // A result lacking either field is still drawn bold and black, but gets no row colour.
        const int fe = modelo_->fieldIndex(S("excluido")), fb = modelo_->fieldIndex(S("baixa"));
        if (fe < 0 || fb < 0)
            return;
        // A null excluido counts as not deleted, and just the exact text "S" counts as cleared.
        if (const auto cor = CorLancamentoBanco(modelo_->flag(index.row(), fe).value_or(false),
                                                modelo_->text(index.row(), fb) == u"S"))
            option->backgroundBrush = QBrush(*cor);
    }

private:
    ui::ResultModel* modelo_;
};

DeclaracaoCadastro declaracaoLancamentos() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = S("Controle de Lançamento");
    d.tabela = S("lancamentos_banco");
    d.foco = S("codigo_conta");
    // The control is named DATA_CHEQUE while the field is data_cheque: editor() is asked for the
    // first name, record values for the second.
    CampoCadastro dataCheque{S("DATA_CHEQUE"), S("DATA ")};
    dataCheque.campo = S("data_cheque");
    d.campos = {{S("codigo"), S("Código")},
                {S("codigo_conta"), S("Código Conta"), T::Texto, false, 9},
                {S("nome_conta"), S("Conta")},
                {S("data"), S("EMISSÃO")},
                dataCheque,
                {S("cheque"), S("Nº Cheque"), T::Texto, false, 9},
                {S("historico"), S("Historico"), T::Texto, true, 60},
                {S("saldo_anterior"), S("Saldo Anterior"), T::Moeda},
                {S("saldo_contabil"), S("Saldo Contabil"), T::Moeda},
                {S("saldo_bancario"), S("Saldo Bancario"), T::Moeda},
                {S("codigo_despesa"), S("Codigo Despesa"), T::Texto, false, 9},
                {S("nome_despesa"), S("Despesa")}};
    // The order matters: the constructor hides excluido by its position, 16 counting from 0. A
    // column added or moved before it requires changing that number as well.
    d.gradeProjetada = {{S("codigo"), S("Código")},
                        {S("codigo_conta"), S("Código Conta")},
                        {S("nome_conta"), S("Conta")},
                        {S("data"), S("Data")},
                        {S("cheque"), S("Cheque?")},
                        {S("baixa"), S("Baixa?")},
                        {S("historico"), S("Historico")},
                        {S("valor"), S("Valor")},
                        {S("debito_credito"), S("Debito ou Credito")},
                        {S("saldo_anterior"), S("Saldo Anterior")},
                        {S("saldo_contabil"), S("Saldo Contabil")},
                        {S("saldo_bancario"), S("Saldo Bancario")},
                        {S("data_cheque"), S("Data Cheque")},
                        {S("codigo_despesa"), S("Codigo Despesa")},
                        {S("nome_despesa"), S("Despesa")},
                        {S("data_baixa"), S("Data Baixa")},
                        {S("excluido"), S("excluido")},
                        {S("data_excluido"), S("Data Exclusão")}};
    return d;
}

// Empty, null or non-numeric values give nullopt, while "0" gives 0; callers for which 0 means no
// link have to test for it themselves. Surrounding blanks are accepted, so " 12 " gives 12.
std::optional<qint64> Inteiro(const QVariant& v) {
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

TFrmLacamentoBanco::TFrmLacamentoBanco(QWidget* parent, db::Connection* conexao)
    : TFrmCadastroExtras(declaracaoLancamentos(), parent, conexao) {
    setObjectName(S("FrmLacamentoBanco"));
    setMinimumSize(813, 417);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(Qt::WindowMaximized);
    montaControles();
    // The grid owns the delegate, which reads the grid's own model for field names and flags.
    Grid->setItemDelegate(new TCoresLancamento(GridTable, Grid));
    Grid->setColumnHidden(16, true); // excluido: the colour says it
    // Locks the form again, because valor and the two lookup buttons did not exist when the base
    // constructor ran.
    ControlesLiberados(false);
}

// Moves the fields made by the base class into a new two-column grid and adds the controls special
// to this screen. Later code relies on valor and both lookup buttons having been made here.
void TFrmLacamentoBanco::montaControles() {
    QGridLayout* origem = PainelCampos();
    auto* g = new QGridLayout;
    const QStringList esquerda = {S("codigo"),      S("codigo_conta"), S("nome_conta"), S("data"),
                                  S("DATA_CHEQUE"), S("cheque"),       S("historico")};
    // Two grid rows per field, so the left column starts its fields at rows 0, 2, 4 and so on up
    // to 12.
    for (int i = 0; i < esquerda.size(); ++i)
        MoveCampo(origem, PaginaCadastro, esquerda[i], g, 2 * i, 0);
    baixa = extras.opcoes(S("baixa"), S("Baixa ?"), {{S("Sim"), S("S")}, {S("Não"), S("N")}});
    debito_credito = extras.opcoes(S("debito_credito"), S("Tipo de Lançamento"),
                                   {{S("Crédito"), S("C")}, {S("Débito"), S("D")}});
    baixa->setParent(PaginaCadastro);
    debito_credito->setParent(PaginaCadastro);
    g->addWidget(baixa, 0, 1, 2, 1);
    g->addWidget(debito_credito, 2, 1, 2, 1);
    valor = new TEditorValor("valor", PaginaCadastro);
    valor->setMaximumWidth(160);
    RotuloAcima(g, S("Valor"), valor, 4, 1);
    const QStringList direita = {S("saldo_anterior"), S("saldo_contabil"), S("saldo_bancario"),
                                 S("codigo_despesa"), S("nome_despesa")};
    // Starts at row 6, below the option groups at rows 0 and 2 and valor at row 4; the five fields
    // therefore start at rows 6, 8, 10, 12 and 14.
    for (int i = 0; i < direita.size(); ++i)
        MoveCampo(origem, PaginaCadastro, direita[i], g, 6 + 2 * i, 1);
    origem->addLayout(g, 0, 0, 1, 3);
    processo = new QProgressBar(PaginaCadastro);
    processo->setObjectName(S("processo"));
    processo->hide();
    origem->addWidget(processo, 1, 0, 1, 3);

    // These are never typed: the names come from the code lookups and the balances from the
    // calculation.
    for (const QString& c :
         {S("nome_conta"), S("nome_despesa"), S("saldo_anterior"), S("saldo_contabil"), S("saldo_bancario")})
        editor(c)->setEnabled(false);
    for (const QString& c : {S("codigo_conta"), S("codigo_despesa"), S("cheque")}) {
        // Digits or nothing at all: the pattern admits an empty field but no sign, blank or
        // separator.
        editor(c)->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), editor(c)));
        editor(c)->setMinimumWidth(120);
        editor(c)->setMaximumWidth(120);
    }
    codigo_contaBotao = BotaoDaCaixa(g, editor(S("codigo_conta")), S("codigo_contaBotao"));
    codigo_despesaBotao = BotaoDaCaixa(g, editor(S("codigo_despesa")), S("codigo_despesaBotao"));
    ui::connectGuarded(codigo_contaBotao, &QToolButton::clicked, this,
                       &TFrmLacamentoBanco::codigo_contaPropertiesButtonClick);
    ui::connectGuarded(codigo_despesaBotao, &QToolButton::clicked, this,
                       &TFrmLacamentoBanco::codigo_despesaPropertiesButtonClick);
    // editingFinished comes from Enter or from leaving the field, not from setText. Code that sets
    // a number itself must therefore run the lookup or fill the name on its own.
    ui::connectGuarded(editor(S("codigo_conta")), &QLineEdit::editingFinished, this,
                       &TFrmLacamentoBanco::codigo_contaPropertiesEditValueChanged);
    ui::connectGuarded(editor(S("codigo_despesa")), &QLineEdit::editingFinished, this,
                       &TFrmLacamentoBanco::codigo_despesaPropertiesEditValueChanged);
    // Amount and clearing share one handler, since both affect the balances and the clearing time.
    // The credit or debit choice has its own, which first zeroes the amount.
    ui::connectGuarded(valor, &TEditorValor::Digitado, this, [this] { valorPropertiesEditValueChanged(); });
    ui::connectGuarded(baixa, &GrupoOpcoes::valorMudou, this, [this] { valorPropertiesEditValueChanged(); });
    ui::connectGuarded(debito_credito, &GrupoOpcoes::valorMudou, this,
                       [this] { debito_creditoPropertiesEditValueChanged(); });
    const QList<QWidget*> ordem = {editor(S("codigo_conta")),
                                   editor(S("data")),
                                   editor(S("DATA_CHEQUE")),
                                   editor(S("cheque")),
                                   editor(S("historico")),
                                   baixa->findChild<QWidget*>(S("baixa0")),
                                   baixa->findChild<QWidget*>(S("baixa1")),
                                   debito_credito->findChild<QWidget*>(S("debito_credito0")),
                                   debito_credito->findChild<QWidget*>(S("debito_credito1")),
                                   valor,
                                   editor(S("codigo_despesa"))};
    // setTabOrder links two widgets at a time, so the list is chained from neighbour to neighbour.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // The account's balance under the search, shown only for a search by account.
    cxLabel14 = new QLabel(S("Saldo Atual"), PaginaPesquisa);
    cxLabel14->setObjectName(S("cxLabel14"));
    Label_Saldo_Atual = new QLabel(S("Saldo Atual"), PaginaPesquisa);
    Label_Saldo_Atual->setObjectName(S("Label_Saldo_Atual"));
    Label_Saldo_Atual->setStyleSheet(S("font-weight: bold; font-size: 14pt;"));
    auto* saldo = new QHBoxLayout;
    saldo->addStretch(1);
    saldo->addWidget(cxLabel14);
    saldo->addWidget(Label_Saldo_Atual);
    // Relies on the search page having a QVBoxLayout; the cast does not check it.
    static_cast<QVBoxLayout*>(PaginaPesquisa->layout())->addLayout(saldo);
    cxLabel14->hide();
    Label_Saldo_Atual->hide();
}

// A new entry has no code yet, so nullopt is returned while inserting. The same value tells
// RecalcularContas which entry is being saved and the balance query which one to leave out.
std::optional<qint64> TFrmLacamentoBanco::codigoEditado() const {
    if (inserindo())
        return std::nullopt;
    return Inteiro(registroAtual().value(S("codigo")));
}

std::optional<qint64> TFrmLacamentoBanco::contaDoRegistro() const {
    return Inteiro(registroAtual().value(S("codigo_conta")));
}

bool TFrmLacamentoBanco::pesquisaPorConta() const {
    return NomeCampoExibido(CampoPesquisa->currentText()).compare(S("codigo_conta"), Qt::CaseInsensitive) ==
           0;
}

// Returns the balance and refreshes the "Saldo Atual" labels as a side effect, which is why some
// callers ignore the result. The tulvar:: prefix is needed because this method hides the free
// function of the same name.
Decimal TFrmLacamentoBanco::Encontra_Saldo_Anterior(qint64 conta) {
    const Decimal saldo =
        tulvar::Encontra_Saldo_Anterior(conexao(), conta, editando() ? codigoEditado() : std::nullopt);
    const bool mostra = pesquisaPorConta() && GridTable->rowCount() > 0;
    cxLabel14->setVisible(mostra);
    Label_Saldo_Atual->setVisible(mostra);
    Label_Saldo_Atual->setText(formatDecimal(saldo, 2, Rounding::HalfEven));
    return saldo;
}

// Without an account in the record it asks for account 0, so the labels are refreshed in that case
// too.
void TFrmLacamentoBanco::atualizaRotulos() {
    if (const auto conta = contaDoRegistro())
        Encontra_Saldo_Anterior(*conta);
    else
        Encontra_Saldo_Anterior(0);
}

// Also keeps saldo_anterior in saldoAnterior_, so the next recalculation starts from the balance
// on screen without parsing its formatted text.
void TFrmLacamentoBanco::mostraSaldos(const TSaldosLancamento& s) {
    saldoAnterior_ = s.saldo_anterior;
    editor(S("saldo_anterior"))->setText(formatDecimal(s.saldo_anterior, 2, Rounding::HalfEven));
    editor(S("saldo_contabil"))->setText(formatDecimal(s.saldo_contabil, 2, Rounding::HalfEven));
    editor(S("saldo_bancario"))->setText(formatDecimal(s.saldo_bancario, 2, Rounding::HalfEven));
}

// Starts from saldoAnterior_, so that member must belong to the chosen account before this is
// called.
void TFrmLacamentoBanco::recalculaSaldosTela() {
    mostraSaldos(
        SaldosDoLancamento(saldoAnterior_, valor->Valor(), debito_credito->valor(), baixa->valor() == u"S"));
}

// Values that change outside editing must neither alter the balances shown nor stamp a new
// clearing time, hence the early return.
void TFrmLacamentoBanco::valorPropertiesEditValueChanged() {
    if (!editando())
        return;
    recalculaSaldosTela();
    // Clearing, or a new amount of a cleared entry, moves it to the end of its date.
    if (baixa->valor() == u"S")
        dataBaixa_ = Clock::now();
    else
        dataBaixa_.reset();
}

void TFrmLacamentoBanco::debito_creditoPropertiesEditValueChanged() {
    if (!editando())
        return;
    valor->Mostra(Decimal(0, 2));
    valorPropertiesEditValueChanged();
}

// The two members are set after the base class and valor have shown the record, so the stored
// values replace whatever change handlers may have put there. Missing or unreadable amounts become
// 0.00.
void TFrmLacamentoBanco::MostraRegistro(const Valores& v) {
    TFrmCadastroExtras::MostraRegistro(v);
    valor->Mostra(Decimal::parse(v.value(S("valor")).toString()).value_or(Decimal(0, 2)));
    saldoAnterior_ = Decimal::parse(v.value(S("saldo_anterior")).toString()).value_or(Decimal(0, 2));
    const QVariant quando = v.value(S("data_baixa"));
    dataBaixa_.reset();
    // The first 19 characters are exactly date, separator and time to the second (10 + 1 + 8);
    // fractions and a zone suffix are cut off before parsing. An unreadable time leaves dataBaixa_
    // empty.
    if (quando.isValid())
        if (const QDateTime t = QDateTime::fromString(quando.toString().left(19), Qt::ISODate); t.isValid())
            dataBaixa_ = t;
}

void TFrmLacamentoBanco::ControlesLiberados(bool livre) {
    TFrmCadastroExtras::ControlesLiberados(livre);
    // A null valor stands for the buttons as well, because montaControles makes all three.
    if (!valor)
        return; // the template locks its controls before this register made its own
    valor->setReadOnly(!livre);
    codigo_contaBotao->setEnabled(livre);
    codigo_despesaBotao->setEnabled(livre);
}

// The base class starts the insertion, then the defaults follow: credit, today, cheque 0, not
// cleared. The type is set before the amount and balances because its change handler resets the
// amount, and dataBaixa_ is emptied after baixa has changed. The previous balance stays 0.00 until
// an account is looked up.
void TFrmLacamentoBanco::incluirClick() {
    TFrmCadastroExtras::incluirClick();
    debito_credito->defineValor(S("C"));
    editor(S("data"))->setText(formatDate(Clock::today()));
    editor(S("cheque"))->setText(S("0"));
    valor->Mostra(Decimal(0, 2));
    mostraSaldos({Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)});
    baixa->defineValor(S("N"));
    dataBaixa_.reset();
    editor(S("DATA_CHEQUE"))->setFocus();
}

void TFrmLacamentoBanco::alterarClick() {
    const Valores atual = registroAtual();
    // Without a code there is no entry to refuse, so the base class handles that case.
    if (atual.value(S("codigo")).isValid()) {
        // The flag arrives as text, either "t" or "true", so both spellings are accepted.
        const QString t = atual.value(S("excluido")).toString().toLower();
        const QString recusa = RecusaLancamentoBanco(
            S("alterar"), Inteiro(atual.value(S("lancamento_pagamento"))), t == u"t" || t == u"true");
        if (!recusa.isEmpty()) {
            Alerta(recusa);
            return;
        }
    }
    // Remembers the field the user was in, since the base class may move the focus. The QPointer
    // turns null if that widget is destroyed meanwhile, and focus outside this window is not
    // restored.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    TFrmCadastroExtras::alterarClick();
    if (foco && isAncestorOf(foco))
        foco->setFocus();
    // A cleared entry keeps its stored balances. An uncleared one is recalculated from the
    // account's present balance, and this has to follow the base call because the entry is left
    // out of that balance just while editando() holds.
    if (!editando() || baixa->valor() == u"S")
        return;
    if (const auto conta = contaDoRegistro())
        saldoAnterior_ = Encontra_Saldo_Anterior(*conta);
    recalculaSaldosTela();
}

void TFrmLacamentoBanco::excluirClick() {
    // Copied before the deletion, since the account code is needed after the reload, when the
    // current record may be another one.
    const Valores atual = registroAtual();
    const auto codigo = Inteiro(atual.value(S("codigo")));
    if (!codigo) {
        Alerta(S("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    const QString t = atual.value(S("excluido")).toString().toLower();
    const QString recusa = RecusaLancamentoBanco(
        S("excluir"), Inteiro(atual.value(S("lancamento_pagamento"))), t == u"t" || t == u"true");
    if (!recusa.isEmpty()) {
        Alerta(recusa);
        return;
    }
    if (!Pergunta(S("Deseja Realmente Excluir Este Registro ?")))
        return;
    bool marcado = false;
    try {
        marcado = ExcluiLancamentoBanco(conexao(), *codigo, Clock::now());
    } catch (const Failure& f) {
        Alerta(S("Ocorreu um erro inesperado: ") + f.message());
        return;
    }
    // Another station deleted it meanwhile, or it went to a payment.
    if (!marcado)
        Alerta(S("Impossível excluir, este lançamento foi excluído!"));
    // Reloads even when nothing was marked, so that a change made at another station shows up.
    RecarregaAposExclusao();
    if (const auto conta = Inteiro(atual.value(S("codigo_conta"))))
        Encontra_Saldo_Anterior(*conta);
}

void TFrmLacamentoBanco::salvarClick() {
    // When the amount cannot be concluded, the save stops before the other controls are read.
    if (!valor->Conclui())
        return;
    Valores v = valoresDosControles();
    extras.grava(v);
    TLancamentoBanco l;
    // Account and issue date are required; each failed check puts the focus on its field and
    // leaves the form in editing. The other codes may be absent and stay nullopt.
    const auto conta = Inteiro(v.value(S("codigo_conta")));
    if (!conta) {
        Alerta(S("Informe a Conta !"));
        editor(S("codigo_conta"))->setFocus();
        return;
    }
    const auto data = parseScreenDate(v.value(S("data")).toString());
    if (!data) {
        Alerta(S("Data De Emissão Inválida !"));
        editor(S("data"))->setFocus();
        return;
    }
    l.codigo_conta = *conta;
    l.nome_conta = editor(S("nome_conta"))->text();
    l.data = *data;
    if (const auto d = parseScreenDate(v.value(S("data_cheque")).toString()))
        l.data_cheque = *d;
    l.cheque = Inteiro(v.value(S("cheque")));
    l.baixa = v.value(S("baixa")).toString() == u"S";
    l.historico = v.value(S("historico")).toString();
    l.valor = valor->Valor();
    l.debito_credito = v.value(S("debito_credito")).toString();
    l.codigo_despesa = Inteiro(v.value(S("codigo_despesa")));
    l.nome_despesa = editor(S("nome_despesa"))->text();
    // Reuses the time in dataBaixa_, so an edit that touches neither amount nor clearing keeps the
    // entry's place among those of its date. The present time is used if none is known.
    if (l.baixa)
        l.data_baixa = dataBaixa_.value_or(Clock::now());
    l.lancamento_pagamento = Inteiro(registroAtual().value(S("lancamento_pagamento")));
    // Uses the same limit as RecusaLancamentoBanco: a code below 1 is no link and is not passed on
    // as a payment.
    if (l.lancamento_pagamento.value_or(0) < 1)
        l.lancamento_pagamento.reset();

    processo->setRange(0, 0); // busy while the booking runs
    processo->show();
    // Paints at once, because the booking below blocks the event loop and a queued paint would
    // come too late.
    processo->repaint();
    // Hides the bar on every way out from here, the return after a failure included.
    const auto esconde = qScopeGuard([this] { processo->hide(); });
    qint64 gravado = 0;
    try {
        gravado = RecalcularContas(conexao(), l, codigoEditado());
    } catch (const Failure& f) {
        // Nothing of the entry or of the balances was stored; the entry stays as typed.
        Alerta(S("Ocorreu um erro inesperado: ") + f.message());
        return;
    }
    // Reads the stored row back so that the screen shows the balances as booked, not the preview.
    const db::Result r =
        conexao().exec(S("select * from lancamentos_banco where codigo = :pCod"), {{S("pCod"), gravado}});
    Valores lido;
    // Null columns are left out, so value() returns an invalid QVariant for them, which is what
    // MostraRegistro tests for data_baixa. Names are lowered to match the keys used on this
    // screen.
    for (int c = 0; c < r.columns() && r.rows() > 0; ++c)
        if (!r.isNull(0, c))
            lido.insert(r.columnName(c).toLower(), r.text(0, c));
    ConcluiGravacao(lido);
    // Runs after ConcluiGravacao because, as long as editando() holds, the balance would leave
    // this very entry out.
    Encontra_Saldo_Anterior(l.codigo_conta);
}

// The labels are refreshed after the base class has dropped the edit, so they follow the record
// then current.
void TFrmLacamentoBanco::abandonarClick() {
    TFrmCadastroExtras::abandonarClick();
    atualizaRotulos();
}

void TFrmLacamentoBanco::ChavePesquisaPropertiesButtonClick() {
    QString coluna = NomeCampoExibido(CampoPesquisa->currentText());
    // Takes over the table's own spelling of the column, because the contains test below is
    // case-sensitive.
    for (const QString& c : colunasTabela())
        if (c.compare(coluna, Qt::CaseInsensitive) == 0)
            coluna = c;
    const QString tipo = RetornaTipoCampo(coluna);
    const QString chave = ChavePesquisa->text();
    // The column name goes to the query builder as a name, so it must be one of the table's
    // columns; the search key travels apart, in the parameters.
    if (!ConfereChavePesquisa(tipo, chave) || !colunasTabela().contains(coluna))
        return;
    // Cleared entries first, each group in the order of the running balance.
    SqlPesquisa p = MontaPesquisa(declaracao().tabela, declaracao().chave, coluna, tipo, chave);
    // "S" sorts after "N", so descending order brings the cleared entries to the top. The code
    // settles ties between equal dates and clearing times.
    p.sql += S(" order by baixa desc, data, data_baixa, codigo");
    AbrePesquisa(p.sql, p.params);
    // Has to follow AbrePesquisa, since the labels appear only if rows were found. Another integer
    // column also gets here, but pesquisaPorConta then keeps the labels hidden.
    if (tipo == u"INTEIRO")
        Encontra_Saldo_Anterior(chave.trimmed().toLongLong());
    else {
        cxLabel14->hide();
        Label_Saldo_Atual->hide();
    }
    // Loads the remaining rows first; otherwise the last row loaded might not be the last of the
    // result. The selection lands on the final entry of the running order.
    GridTable->fetchAll();
    if (GridTable->rowCount() > 0)
        Grid->setCurrentIndex(GridTable->index(GridTable->rowCount() - 1, 0));
}

void TFrmLacamentoBanco::codigo_contaPropertiesButtonClick() {
    // The save button's state serves as the sign that the form is open for editing.
    if (!salvar->isEnabled())
        return;
    TPesquisaDados p(this);
    if (!PesquisaCadastro(p, this, conexao(), S("Pesquisa De Bancos"), S("contas"), S("codigo"),
                          S("nome_conta"), S("nome_conta, codigo"), {S("Nome"), S("Código")}))
        return;
    {
        // The blocker lasts for this block alone; signals are on again when the handler below
        // checks the code and loads name and balance.
        const QSignalBlocker b(editor(S("codigo_conta")));
        editor(S("codigo_conta"))->setText(p.ResultadoPesquisa().FieldText(S("codigo")));
    }
    codigo_contaPropertiesEditValueChanged();
}

// An empty code returns without touching the name or the balances. A code that is found sets the
// name, the previous balance and the preview, in that order.
void TFrmLacamentoBanco::codigo_contaPropertiesEditValueChanged() {
    QLineEdit* codigo = editor(S("codigo_conta"));
    if (!salvar->isEnabled() || codigo->text().trimmed().isEmpty())
        return;
    const db::Result r = conexao().exec(S("select nome_conta from contas where codigo = :nCod"),
                                        {{S("nCod"), codigo->text().trimmed().toLongLong()}});
    if (r.isEmpty()) {
        // Emptied before the message opens: should editingFinished fire again as the focus moves,
        // the empty code ends that call at once.
        codigo->clear();
        editor(S("nome_conta"))->clear();
        Alerta(S("Código Não Encontrado !"));
        codigo->setFocus();
        return;
    }
    // Zeroed first, so that a failing balance query does not leave the former account's balance in
    // use.
    saldoAnterior_ = Decimal(0, 2);
    editor(S("nome_conta"))->setText(r.text(0, 0));
    saldoAnterior_ = Encontra_Saldo_Anterior(codigo->text().trimmed().toLongLong());
    recalculaSaldosTela();
}

void TFrmLacamentoBanco::codigo_despesaPropertiesButtonClick() {
    if (!salvar->isEnabled())
        return;
    TPesquisaDados p(this);
    if (!PesquisaCadastro(p, this, conexao(), S("Pesquisa De Despesas"), S("despesas"), S("codigo"),
                          S("nome"), S("nome, codigo"), {S("Nome"), S("Código")}))
        return;
    // The chosen row already holds the name, so both fields are filled from it without a second
    // query, and no balance depends on the expense.
    const QSignalBlocker b(editor(S("codigo_despesa")));
    editor(S("codigo_despesa"))->setText(p.ResultadoPesquisa().FieldText(S("codigo")));
    editor(S("nome_despesa"))->setText(p.ResultadoPesquisa().FieldText(S("nome")));
}

void TFrmLacamentoBanco::codigo_despesaPropertiesEditValueChanged() {
    QLineEdit* codigo = editor(S("codigo_despesa"));
    if (!salvar->isEnabled())
        return;
    // The expense is optional: emptying the code also clears the name, unlike the account field,
    // which leaves its name alone.
    if (codigo->text().trimmed().isEmpty()) {
        editor(S("nome_despesa"))->clear();
        return;
    }
    const db::Result r = conexao().exec(S("select nome from despesas where codigo = :nCod"),
                                        {{S("nCod"), codigo->text().trimmed().toLongLong()}});
    if (r.isEmpty()) {
        codigo->clear();
        editor(S("nome_despesa"))->clear();
        Alerta(S("Código Não Encontrado !"));
        codigo->setFocus();
        return;
    }
    editor(S("nome_despesa"))->setText(r.text(0, 0));
}

bool TFrmLacamentoBanco::FormKeyDown(QKeyEvent* event) {
    // F6 in a code field opens its lookup rather than the search page.
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier) {
        // True means the key was used up, even if the lookup returned at once because the form is
        // locked. F6 elsewhere, or with a modifier, goes on to the base class.
        QWidget* foco = QApplication::focusWidget();
        if (foco == editor(S("codigo_conta"))) {
            codigo_contaPropertiesButtonClick();
            return true;
        }
        if (foco == editor(S("codigo_despesa"))) {
            codigo_despesaPropertiesButtonClick();
            return true;
        }
    }
    return TFrmCadastroExtras::FormKeyDown(event);
}
