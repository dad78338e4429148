/*
 * Shows a cash session's totals in seven read-only boxes and closes the session on confirmation.
 * The constructor builds the boxes and runs FormShow, which has the session totalled, reads its
 * row into caixa_ and keeps the discount in desconto_. ConfirmarClick works from those two
 * members, so the voucher and the mail carry the figures read when the screen opened. Its early
 * steps can each stop the closing and leave the screen open. The shift change, the export timer
 * and the closing of other screens follow only once MarcaFechado has succeeded.
 */
#include "cash/uFrmFechamentoCaixa.h"

#include "cash/QuadroFechamentoCaixa.h"
#include "cash/TotaisCaixa.h"
#include "cash/uFrmSangriaCaixa.h"
#include "cash/uFrmSuprimentoCaixa.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/net/EsteComputador.h"
#include "platform/ui/Guard.h"
#include "platform/users/UserControl.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/ParametrosEstacao.h"
#include "shell/TelasAgendaEmail.h"
#include "shell/TimersMenu.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFrmFechamentoCaixa* FrmFechamentoCaixa = nullptr;

namespace {

const QString kErroExibicao = QStringLiteral("Ocorreu um erro inesperado, Contate o seu programador!");
// The value of the system setting "tipo" for which the farmacia_popular row is visible.
constexpr int kTipoFarmacia = 4;

using TItem = TQuadroFechamentoCaixa::TItem;

// Pairs each caption with the session column that fills its box. Desconto names no column because
// its figure is the result of TotalizarCaixa, which FormShow writes into the box itself.
const QList<TItem>& ItensGeral() {
    static const QList<TItem> itens = {
        {QStringLiteral("Nº. de Fechamento"), QStringLiteral("numero")},
        {QStringLiteral("Data"), QStringLiteral("data")},
        {QStringLiteral("Abertura"), QStringLiteral("abertura_total")},
        {QStringLiteral("Suprimento"), QStringLiteral("suprim_total")},
        {QStringLiteral("Sangria"), QStringLiteral("sangria_total")},
        {QStringLiteral("Adiantamento"), QStringLiteral("adiantamento")},
        {QStringLiteral("Devolução"), QStringLiteral("total_devolucao")},
        {QStringLiteral("Recebimento Conta"), QStringLiteral("receb_total")},
        {QStringLiteral("Venda A Prazo"), QStringLiteral("total_venda_prazo")},
        {QStringLiteral("Venda A Vista"), QStringLiteral("venda_total")},
        {QStringLiteral("Total de Vendas"), QStringLiteral("total_venda_prazo_vista")},
        {QStringLiteral("Desconto"), QString()},
        {QStringLiteral("Juros"), QStringLiteral("juros")},
        {QStringLiteral("Total Movimentação"), QStringLiteral("total_movimentacao")},
        {QStringLiteral("Fechamento"), QStringLiteral("fechamento")},
    };
    return itens;
}

// Starts from ItensMeiosFechamento, which the simple closing screen uses too, so a change to that
// list shows on both screens.
const QList<TItem>& ItensTotalizadores() {
    static const QList<TItem> itens =
        ItensMeiosFechamento() + QList<TItem>{
                                     {QStringLiteral("Troco"), QStringLiteral("troco")},
                                     {QStringLiteral("Farmácia Popular"), QStringLiteral("farmacia_popular")},
                                 };
    return itens;
}

const QList<TItem>& ItensBanco() {
    static const QList<TItem> itens = {
        {QStringLiteral("Cheque Pré"), QStringLiteral("total_cheque_pre_cai")},
        {QStringLiteral("Cartão"), QStringLiteral("total_cartao_cai")},
    };
    return itens;
}

const QList<TItem>& ItensCartao() {
    static const QList<TItem> itens = {
        {QStringLiteral("Crédito"), QStringLiteral("total_cartao_credito")},
        {QStringLiteral("Débito"), QStringLiteral("total_cartao_debito")},
    };
    return itens;
}

// The prefix selects one of three column pairs under the same two captions: "venda_" gives
// venda_credito_compra_gerado, while "" gives plain credito_compra_gerado.
QList<TItem> ItensCredito(const char* prefixo) {
    const QString p = QString::fromLatin1(prefixo);
    return {{QStringLiteral("Crédito Gerado"), p + QStringLiteral("credito_compra_gerado")},
            {QStringLiteral("Crédito Utilizado"), p + QStringLiteral("credito_compra_utilizado")}};
}

const QString kDestaque =
    QStringLiteral("color: red; background-color: yellow; font-size: 14pt; font-weight: bold;");

} // namespace

TFrmFechamentoCaixa::TFrmFechamentoCaixa(TFrmMenu& menu, QWidget* parent)
    : TJanelaFechamentoCaixa(menu, QStringLiteral("FrmFechamentoCaixa"),
                             QStringLiteral("Fechamento de Caixa"), parent) {
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QHBoxLayout;
    estacao = new QLabel(this);
    estacao->setObjectName(QStringLiteral("estacao"));
    estacao->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    turno = new QLabel(this);
    turno->setObjectName(QStringLiteral("turno"));
    turno->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    titulo->addWidget(estacao);
    titulo->addStretch(1);
    titulo->addWidget(turno);
    v->addLayout(titulo);

    auto* geral = new TQuadroFechamentoCaixa(QStringLiteral("Fechamento Geral"), ItensGeral(), this);
    auto* totalizadores =
        new TQuadroFechamentoCaixa(QStringLiteral("Totalizadores"), ItensTotalizadores(), this);
    auto* banco = new TQuadroFechamentoCaixa(QStringLiteral("A CAIR NO BANCO"), ItensBanco(), this);
    auto* cartao = new TQuadroFechamentoCaixa(QStringLiteral("Totais Cartão"), ItensCartao(), this);
    auto* demonstrativo = new QGroupBox(QStringLiteral("Demonstrativo"), this);
    auto* venda = new TQuadroFechamentoCaixa(QStringLiteral("Venda"), ItensCredito("venda_"), demonstrativo);
    auto* receb =
        new TQuadroFechamentoCaixa(QStringLiteral("Recebimento"), ItensCredito("receb_"), demonstrativo);
    auto* total = new TQuadroFechamentoCaixa(QStringLiteral("Total"), ItensCredito(""), demonstrativo);
    // campo and FormShow walk this list, so a box left out of it would be neither found nor
    // filled. The Demonstrativo group is absent because it only frames the last three.
    quadros_ = {geral, totalizadores, banco, cartao, venda, receb, total};
    auto* d = new QVBoxLayout(demonstrativo);
    d->addWidget(venda);
    d->addWidget(receb);
    d->addWidget(total);

    // Looked up by caption, since this item has no column to be found by.
    Desconto = geral->campo(QStringLiteral("Desconto"));
    // campo returns null for an unknown column and the result is used at once, so both names must
    // stay in one of the item lists.
    for (const char* c : {"total_movimentacao", "fechamento"})
        campo(QLatin1String(c))->setStyleSheet(kDestaque);
    // Shown for the pharmacy only, although the totals always count it.
    auto* formTotalizadores = qobject_cast<QFormLayout*>(totalizadores->layout());
    // Hiding the form row takes the caption away with the box. This relies on
    // TQuadroFechamentoCaixa laying its items out in a QFormLayout.
    formTotalizadores->setRowVisible(campo(QStringLiteral("farmacia_popular")),
                                     Menu().ConfiguracoesSistema.integer(QStringLiteral("tipo")) ==
                                         kTipoFarmacia);

    // What is due in the bank today is only shown, never added to the closing.
    auto* aviso = new QLabel(QStringLiteral("Os Valores mostrados acima, são referentes\n"
                                            "a lançamentos anteriores, que devem entrar\n"
                                            "na conta bancaria hoje. Estes  valores não\n"
                                            "são somados no fechamento, são mostrados.\n"
                                            "Apenas para controle e conferencia do usuario."),
                             this);
    aviso->setObjectName(QStringLiteral("aviso_banco"));
    aviso->setStyleSheet(QStringLiteral("color: red;"));

    auto* meio = new QVBoxLayout;
    meio->addWidget(totalizadores);
    meio->addWidget(banco);
    meio->addWidget(aviso);
    meio->addStretch(1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(cartao);
    direita->addWidget(demonstrativo);
    direita->addStretch(1);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(geral, 0, Qt::AlignTop);
    grupos->addLayout(meio);
    grupos->addLayout(direita);
    v->addLayout(grupos);
    v->addLayout(CriaBotoes());
    InstalaTeclas();
    // A failure while totalling leaves the screen as far as it got; confirming then finds no
    // session to close.
    try {
        // An exception leaving a constructor destroys the object being built, so it is caught here
        // to keep the window alive and show the message.
        FormShow();
    } catch (const std::exception& e) {
        tulvar::ui::reportFailure(tulvar::Failure(kErroExibicao, tulvar::ui::failureText(e)));
    }
}

TFrmFechamentoCaixa::~TFrmFechamentoCaixa() {
    tulvar::ui::markClosing(this);
    // The global is cleared only when it points at this window, so destroying another instance
    // leaves it alone.
    if (FrmFechamentoCaixa == this)
        FrmFechamentoCaixa = nullptr;
}

// Returns the first match in the order of quadros_, or null when no box shows the column.
QLineEdit* TFrmFechamentoCaixa::campo(const QString& coluna) const {
    for (TQuadroFechamentoCaixa* q : quadros_)
        if (QLineEdit* e = q->campo(coluna))
            return e;
    return nullptr;
}

void TFrmFechamentoCaixa::FormShow() {
    const int t = Menu().turno;
    estacao->setText(QStringLiteral("CAIXA: ") + QString::number(Estacao()));
    turno->setText(QStringLiteral("TURNO: ") + QString::number(t));
    // The session the closing entry found: the date of the station's latest session, so that one
    // left open overnight is closed too.
    const QDate hoje = tulvar::Clock::today();
    const QDate data = DataConferenciaCaixa(Conexao(), Menu().nParametrosEstacao, false, hoje);
    // Totalling comes before the read because it writes the totals into the row; read the other
    // way round, caixa_ would hold the figures from before.
    desconto_ = TotalizarCaixa(Conexao(), Estacao(), t, data, hoje);
    caixa_ = LeCaixaAbertoTurno(Conexao(), Estacao(), data, t);
    // The heading already shows this station's number, which stays when no open session is found;
    // otherwise the number stored in the session replaces it.
    if (caixa_)
        estacao->setText(QStringLiteral("CAIXA: ") + QString::number(caixa_->estacao));
    for (TQuadroFechamentoCaixa* q : quadros_)
        q->mostra(caixa_);
    Desconto->setText(ValorComprovante(desconto_));
    Confirmar->setFocus();
}

void TFrmFechamentoCaixa::ConfirmarClick() {
    // The question is asked only while the session is still open. The later steps dereference
    // caixa_, so this check has to stay first.
    if (!CaixaContinuaAberto() || !Pergunta(QStringLiteral("Deseja realmente fechar o caixa?")))
        return;
    // Kept in a member because EnviarFechamentoEmail takes the recipient from it.
    email_ = LeEmailFechamentoCaixa(Conexao(), Estacao());
    // The callback builds the voucher text with the number of lines to skip taken from the printer
    // it is given. A false result ends the closing before any mail is sent or the row is marked.
    if (!FechaDiaOuImprime([this](const TImpressoraCaixa& impressora) {
            return ComprovanteFechamentoCompleto(windowTitle(), DadosComprovante(), *caixa_, desconto_,
                                                 impressora.numero_linhas_pular);
        }))
        return;
    if (email_.enviar)
        EnviarFechamentoEmail();
    // The row is marked with the shift being closed, so this must run before Menu().turno receives
    // the next one.
    if (!MarcaFechado(Menu().turno))
        return;
    const QDate hoje = tulvar::Clock::today();
    // A session of an earlier day keeps the shift: today's shifts have not started.
    if (caixa_->data == hoje) {
        // A session dated the 3rd and confirmed on the 4th skips this block and keeps its shift;
        // one dated and confirmed on the 4th gets a new one.
        Menu().turno = GeraTurno(Conexao(), Menu().nParametrosEstacao, hoje);
        // Runs the main window's login handler again for the same user, after the new shift is in
        // place. With no current user it is skipped.
        if (const auto& usuario = Menu().UserControl().UsuarioAtual())
            Menu().UserControlLoginSucess(usuario->login);
    }
    Aviso(QStringLiteral("Caixa Fechado !"));
    // The database server's station sends the day's data to the central server.
    if (tulvar::net::HostEhEsteComputador(Conexao().settings().host)) {
        TParametros& nfe = Menu().ParametrosNFE;
        // The parameters may not have been opened yet in this run; they are opened here only if
        // they have a query to run.
        if (!nfe.isOpen() && !nfe.sql().isEmpty())
            nfe.reopen();
        // The text must have at least four characters to start the timer: "ABC" does not, "ABCD"
        // does.
        if (nfe.text(QStringLiteral("EXPORTADADOS_SERVIDOR")).length() > 3)
            TimersMenu(Menu()).TimerExportaDados->start();
    }
    // A null pointer means that screen does not exist, so only the existing ones are closed.
    for (QWidget* w : std::initializer_list<QWidget*>{FrmInclusaoVendas, FrmSangriaCaixa, FrmSuprimentoCaixa})
        if (w)
            FechaTelaMDI(w);
    close();
    // Takes the same VoltaData and AtualizaData that the cash management screen's MoveData
    // changes, which is how the date moved there is put back.
    VoltaDataFechamento(Menu().VoltaData, Menu().AtualizaData);
}

// Needs email_ and caixa_ already filled, as ConfirmarClick leaves them. The subject takes station
// and date from the session itself, so one left open overnight is mailed under its own day.
void TFrmFechamentoCaixa::EnviarFechamentoEmail() {
    Menu().EnviaEmail(
        email_.destinatario, AssuntoFechamentoEmail(caixa_->estacao, caixa_->data), false, 0, QStringList(),
        CorpoFechamentoEmail(Menu().ConfigSistema.NomeEmpresa, *caixa_, desconto_, tulvar::Clock::now()));
}
