/*
 * Takes a sale from the press of the payment button to its booking and on to the next sale. A
 * press first settles a booking whose outcome was left unknown, then runs Verifica, Paga and Lanca
 * in that order, each going on only if the one before allowed it. They hand results on through
 * members: Verifica sets algum_Produto_FP and clears the screen's continuarVenda, Paga reads that
 * flag after the dialog and fills entrada_, and Lanca books with both. The sale itself stays in
 * the work tables, which are emptied only once it is known to be booked.
 */
#include "pos/PassoPagamentoVenda.h"

#include "catalogue/PrecosProduto.h"
#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/CarimboVenda.h"
#include "pos/ControlesPagamento.h"
#include "pos/DadosPagamento.h"
#include "pos/GanchosPagamentoVenda.h"
#include "pos/LancamentoTela.h"
#include "pos/PagamentoVenda.h"
#include "pos/PaginasPagamento.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/TotaisVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "pos/uFrmInclusaoVendas2.h"
#include "shell/ArvoreMenu.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace tulvar::pos {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const char* const kCaptionPagtos = "[Alt + P] - Pagto";
const char* const kPagando = "pagando...";
const char* const kVendedorNaoInformado = "Vendedor não informado! Favor informe o Vendedor";
const char* const kMecanicoNaoInformado = "Mecânico não informado! Favor informe o Mecânico";
const char* const kNaoAutorizadoFP = "Existe um Produto Que não foi autorizado no programa Farmacia popular\r"
                                     "Favor Verificar e Tentar Novamente";
const char* const kSemLinhas = "Venda Sem Produtos ou Serviços!";
const char* const kSemValor = "Venda Sem Valor !";
const char* const kFalhaFP = "Não foi possivel concluir a Venda problemas no Farmacia Popular";
const char* const kVendaIncerta =
    "Não foi possível saber se a venda foi lançada: ela continua na tela e será "
    "conferida antes do próximo pagamento.";

// The connection dropped while the statement was on its way: the commit may have gone through.
bool ConexaoPerdida(const std::exception& e) {
    // An exception of another type gives null here and so does not count as a lost connection.
    const auto* d = dynamic_cast<const db::Error*>(&e);
    return d && d->isConnectionFailure();
}

int ContaLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela) {
    const auto r = c.exec(S("SELECT count(*) FROM ") + t.sql(tabela));
    return int(r.integerOr(0, r.columnName(0), 0));
}

// The button shows the step running, and comes back however the step ends.
class TBotaoPagando {
public:
    explicit TBotaoPagando(QPushButton* b) : b_(b) { Mostra(false, S(kPagando)); }
    ~TBotaoPagando() { Mostra(true, S(kCaptionPagtos)); }
    TBotaoPagando(const TBotaoPagando&) = delete;
    TBotaoPagando& operator=(const TBotaoPagando&) = delete;

private:
    void Mostra(bool ativo, const QString& texto) {
        if (!b_)
            return;
        // Disabled, the button takes no second click while the step's own windows keep handling
        // events.
        b_->setEnabled(ativo);
        b_->setText(texto);
        // Draws at once: the step holds the event loop, so an ordinary update could come too late
        // to be seen.
        b_->repaint();
    }
    // Turns null if the button is destroyed while the step runs, and the destructor then leaves it
    // alone.
    QPointer<QPushButton> b_;
};

} // namespace

TProgramaFarmaciaVenda ProgramaFarmaciaVenda(db::Connection& c, const TTabelasVenda& tabelas) {
    const auto r =
        c.exec(S("SELECT autorizacao FROM ") + tabelas.sql(TabelaVenda::Vendas2) + S(" WHERE fp = :pFP"),
               {{S("pFP"), S("S")}});
    TProgramaFarmaciaVenda p;
    p.itens = r.rows() > 0;
    for (int i = 0; i < r.rows(); ++i) {
        const QString a = r.text(i, 0).trimmed();
        // A blank authorization counts as a refusal, and one such line is enough to mark the whole
        // sale.
        if (a.isEmpty() || a == S("Não Autorizado"))
            p.naoAutorizado = true;
    }
    return p;
}

// A limit of zero means no limit. Reaching it exactly is allowed: with a limit of 500.00 and
// 450.00 open, a sale of 50.00 passes and one of 50.01 exceeds it.
bool UltrapassaLimiteCompra(db::Connection& c, qint64 cliente, const Decimal& subTotal) {
    const Decimal limite = precos::RT(LimiteCliente(c, cliente));
    return limite > Decimal() && precos::RT(subTotal + AbertoCliente(c, cliente)) > limite;
}

void DescartaLinhasSemCodigo(db::Connection& c, const TTabelasVenda& tabelas) {
    c.exec(S("DELETE FROM ") + tabelas.sql(TabelaVenda::Vendas2) + S(" WHERE codigo_produto IS NULL"));
    c.exec(S("DELETE FROM ") + tabelas.sql(TabelaVenda::Vendas6) + S(" WHERE codigo_servico IS NULL"));
}

// The first match wins, so `foco_documento` overrides the other two settings. A setting that is
// neither "S" nor "N" fails both tests: "S" for the seller with a blank client setting ends at
// CodigoVendedor.
TFocoInicial FocoAposPagamento(const TParametros& pv) {
    auto sim = [&pv](const char* coluna) { return pv.text(QLatin1String(coluna)).trimmed() == u"S"; };
    auto nao = [&pv](const char* coluna) { return pv.text(QLatin1String(coluna)).trimmed() == u"N"; };
    if (sim("foco_documento"))
        return TFocoInicial::Documento;
    if (sim("iniciar_codigo_vendedor") && nao("iniciar_codigo_cliente"))
        return TFocoInicial::CodigoCliente;
    if (sim("iniciar_codigo_vendedor") && sim("iniciar_codigo_cliente"))
        return TFocoInicial::GradeProdutos;
    return TFocoInicial::CodigoVendedor;
}

// The screen is the parent and deletes this object with itself, so the reference kept in tela_
// stays valid for as long as clicks can arrive.
TPassoPagamentoVenda::TPassoPagamentoVenda(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    ui::connectGuarded(tela_.Barra->Pagtos, &QPushButton::clicked, this, [this] { PagtosClick(); });
    tela_.Barra->Pagtos->setEnabled(true);
}

void TPassoPagamentoVenda::PagtosClick() {
    // Lives until the method returns or throws, so the caption and the enabled state come back on
    // each way out.
    TBotaoPagando botao(tela_.Barra->Pagtos);
    // A booking whose answer never arrived (the connection dropped at its commit) is settled
    // before anything else: booked, its lines are not paid a second time.
    if (NovaVendaSeLancada())
        return;
    if (!Verifica() || !Paga())
        return;
    Lanca();
}

// True means the old sale is gone and a new one has begun on the screen, so the caller must stop
// there.
bool TPassoPagamentoVenda::NovaVendaSeLancada() {
    const std::optional<qint64> numero = DescartaVendaLancada(tela_.Conexao(), tela_.Tabelas());
    if (!numero)
        return false;
    Aviso(S("A venda %1 já foi lançada.").arg(*numero));
    tela_.LimparTabelasTemporarias();
    tela_.IniciarVenda();
    FocoFinal();
    return true;
}

// Reached from Lanca when the connection fell during the booking. Asks the database again and ends
// in one of three ways: still unknown or not booked, with the sale left as it is, or booked, with
// the work tables emptied and a new sale begun.
void TPassoPagamentoVenda::ResolveConexaoPerdida() {
    std::optional<qint64> numero;
    try {
        numero = VendaLancadaNoTrabalho(tela_.Conexao(), tela_.Tabelas());
    } catch (const std::exception&) {
        // The server is still away: the next press of the button settles it first.
        Alerta(S(kVendaIncerta));
        return;
    }
    if (!numero) {
        Aviso(S("A venda não foi lançada e continua na tela."));
        return;
    }
    tela_.LimparTabelasTemporarias();
    Aviso(S("A venda %1 foi lançada.").arg(*numero));
    tela_.IniciarVenda();
    FocoFinal();
}

// The checks in their order; false ends the step. A sale without lines or without value only
// puts the focus back where a sale begins.
bool TPassoPagamentoVenda::Verifica() {
    TPainelCabecalhoVenda* h = tela_.Cabecalho;
    if (h->codigo_cliente->text().trimmed().isEmpty()) {
        Alerta(S(kSemCliente));
        h->codigo_cliente->setFocus();
        return false;
    }
    if (h->codigo_vendedor->text().trimmed().isEmpty()) {
        Alerta(S(kVendedorNaoInformado));
        h->codigo_vendedor->setFocus();
        return false;
    }
    // isVisibleTo asks whether the field itself is hidden within the screen, whatever the state of
    // the screen's own window. A hidden field is not required.
    if (h->codigo_mecanico->isVisibleTo(&tela_) && h->codigo_mecanico->text().trimmed().isEmpty()) {
        Alerta(S(kMecanicoNaoInformado));
        h->codigo_mecanico->setFocus();
        return false;
    }
    // Every edit of the header is in its row already: there is no pending edit to open here.
    db::Connection& c = tela_.Conexao();
    const TTabelasVenda& t = tela_.Tabelas();
    if (tela_.TipoNegocio() == kTipoFarmacia) {
        // Cleared before the check, so that a refusal does not leave the answer of an earlier sale
        // behind.
        algum_Produto_FP = false;
        const TProgramaFarmaciaVenda fp = ProgramaFarmaciaVenda(c, t);
        if (fp.naoAutorizado) {
            Alerta(S(kNaoAutorizadoFP));
            return false;
        }
        algum_Produto_FP = fp.itens;
    }
    // Must be false before the dialog opens: Paga takes a true value afterwards as the wish to go
    // back to the sale.
    tela_.continuarVenda = false;
    if (tela_.VERIFICA_LOTE_GRADE(true))
        return false;
    if (ContaLinhas(c, t, TabelaVenda::Vendas2) == 0 && ContaLinhas(c, t, TabelaVenda::Vendas6) == 0) {
        Aviso(S(kSemLinhas));
        FocoFinal();
        return false;
    }
    const TCabecalhoPagamento cab = TCabecalhoPagamento::Le(c, t);
    const Decimal subTotal = cab.valor("sub_total");
    // A sale whose own subtotal is zero still goes on when `subtotal_datasus` holds a value.
    if (precos::RT(subTotal).isZero() && precos::RT(cab.valor("subtotal_datasus")).isZero()) {
        Aviso(S(kSemValor));
        FocoFinal();
        return false;
    }
    if (cab.texto("tipo") == u"P") {
        const QString codigo = h->codigo_cliente->text().trimmed();
        bool ok = false;
        const qint64 cliente = codigo.toLongLong(&ok);
        // toLongLong gives 0 on failure; stopping here keeps the limit from being looked up for
        // client 0.
        if (!ok)
            throw Failure(S("Código de cliente inválido: ") + codigo);
        // The question appears only above the limit, and a yes lets the sale go on.
        if (UltrapassaLimiteCompra(c, cliente, subTotal) && !Pergunta(S(kLimiteCompra)))
            return false;
    }
    return true;
}

// The tidying and the payment dialog; false when the operator went back to the sale.
bool TPassoPagamentoVenda::Paga() {
    db::Connection& c = tela_.Conexao();
    const TTabelasVenda& t = tela_.Tabelas();
    // The rows are deleted straight in the database, so both grids must reload, and the totals be
    // redone, before the dialog shows them.
    DescartaLinhasSemCodigo(c, t);
    tela_.Produtos->Modelo()->Recarrega();
    tela_.Servicos->Modelo()->Recarrega();
    tela_.TotalizaVenda();

    tela_.Pag = new TFrmInclusaoVendas2(tela_);
    TFrmInclusaoVendas2* pag = tela_.Pag;
    pag->AplicaRamo(tela_.TipoNegocio());
    // The dialog frees itself as it closes: its down payment is read on the way out.
    bool lida = false;
    const QMetaObject::Connection leitura = connect(pag, &QDialog::finished, this, [this, pag, &lida] {
        const TPaginaPrazoPagamento* p = pag->Prazo;
        // The list fills entrada_ by position, so its order must match the fields there.
        entrada_ = {p->EDinheiro->Valor(),  p->ECartao->Valor(),     p->EChequeBom->Valor(),
                    p->EChequePre->Valor(), p->ETicket->Valor(),     p->EOutros->Valor(),
                    p->ETroco->Valor(),     p->EVale_Compra->Valor()};
        lida = true;
    });
    pag->exec();
    // The handler holds a reference to the local `lida` and must not outlive this call.
    disconnect(leitura);
    tela_.Pag = nullptr;
    // Without this stop, Lanca would book with the down payment left in entrada_ by an earlier
    // press.
    if (!lida)
        throw Failure("A janela de pagamento fechou sem entregar os valores da entrada.");

    // Done before the way back is checked, so the default description is written even when the
    // operator returns to the sale.
    if (TCabecalhoPagamento::Le(c, t).texto("descricao_outros").trimmed().isEmpty())
        GravaCabecalho(c, t, S("descricao_outros"), S("Outros"));
    if (tela_.continuarVenda) {
        tela_.TotalizaVenda();
        return false;
    }
    return true;
}

void TPassoPagamentoVenda::Lanca() {
    // Relies on the flag Verifica set during this same press.
    if (tela_.TipoNegocio() == kTipoFarmacia && algum_Produto_FP) {
        try {
            SolicitacaoFarmaciaPopular(tela_, 2);
        } catch (const std::exception&) {
            Alerta(S(kFalhaFP));
        }
    }
    // The booking reports a failure inside its transaction itself and raises it again: the step
    // ends without a second box. A failure before the transaction reaches the general report.
    bool informada = false;
    TResultadoLancamento r;
    try {
        r = LancarVendaTela(tela_, entrada_, TOrigemMesa::Desconhecida, [&informada](TServicosLancamento& s) {
            // Wraps the notice handler: the capture copies the previous one before the assignment
            // replaces it, and each notice is still passed on. A failure already shown is
            // recognised by its opening text, so a notice that no longer starts with
            // kErroInesperado would lead to a second report.
            s.avisar = [&informada, anterior = s.avisar](const TAvisoLancamento& a) {
                if (a.texto.startsWith(QString::fromUtf8(kErroInesperado)))
                    informada = true;
                if (anterior)
                    anterior(a);
                else
                    AvisoLancamentoPadrao(a);
            };
        });
    } catch (const std::exception& e) {
        // Comes before the test of `informada`: even when the failure was already shown, a lost
        // connection leaves open whether the sale was booked, and that has to be settled.
        if (ConexaoPerdida(e)) {
            ResolveConexaoPerdida();
            return;
        }
        if (informada)
            return;
        throw;
    }
    if (r.concluida) {
        db::Connection& c = tela_.Conexao();
        // Read before the work tables are emptied, since the header row that holds `tipo` is among
        // the work data. A menu without the drawer action is simply passed over.
        if (TCabecalhoPagamento::Le(c, tela_.Tabelas()).texto("tipo") == u"V")
            if (QAction* gaveta = AcaoMenu(tela_.Menu().MainMenu(), S("MnuAbrirGaveta")))
                gaveta->trigger();
        tela_.LimparTabelasTemporarias();
        tela_.IniciarVenda();
        if (r.fecharTela) {
            // The table map or the room window the sale came from takes over again.
            QWidget* janela = qobject_cast<QMdiSubWindow*>(tela_.parentWidget());
            // Queued, so the window closes only after control is back in the event loop: FocoFinal
            // and the button's restoring still use the screen after this line.
            QMetaObject::invokeMethod(janela ? janela : &tela_, &QWidget::close, Qt::QueuedConnection);
        }
    }
    FocoFinal();
}

void TPassoPagamentoVenda::FocoFinal() {
    TPainelCabecalhoVenda* h = tela_.Cabecalho;
    // A disabled widget cannot take the focus, so the field is enabled before the choice is made.
    h->codigo_vendedor->setEnabled(true);
    switch (FocoAposPagamento(tela_.ParametrosVenda)) {
    case TFocoInicial::Documento:
        h->documento->setFocus();
        break;
    case TFocoInicial::CodigoCliente:
        h->codigo_cliente->setFocus();
        break;
    case TFocoInicial::GradeProdutos:
        tela_.Produtos->EditaColuna(S("GridTmpVendas2_codigo_produto"));
        break;
    default:
        h->codigo_vendedor->setFocus();
        break;
    }
}

} // namespace tulvar::pos
