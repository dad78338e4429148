// The payment edit of a stored sale: its installments, card and cheque rows, the boleto hand-off,
// the confirmation and the closing checks.

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "pos/CartaoChequePagamento.h"
#include "pos/ControlesPagamento.h"
#include "pos/PagamentoVendaGravada.h"
#include "pos/PaginasPagamento.h"
#include "pos/uFrmManutencaoVendas3.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

#include <utility>

using namespace tulvar;
using namespace tulvar::pos;
using C = TEditoresPagamento::Campo;

namespace {
const Decimal kZero = Decimal(0, 2);
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Blank or non-numeric text gives 0 from toInt, so a list with nothing chosen counts as no
// installments or cheques; the callers test for at least 1 or at least 2.
int Contagem(const QComboBox* lista) {
    return lista->currentText().trimmed().toInt();
}

// Gives the key of the selected row, not its position, because the rows are reloaded after a
// change and a position would not survive that. It is nullopt with no row selected or while the
// model has no pk column, and the callers then do nothing.
std::optional<qint64> LinhaAtual(const TListaTrabalho* l) {
    const QModelIndex i = l->Grade->currentIndex();
    const int campo = l->Modelo->fieldIndex(QStringLiteral("pk"));
    if (!i.isValid() || campo < 0)
        return std::nullopt;
    return l->Modelo->integer(i.row(), campo);
}
} // namespace

// In both card groups button 1 is the choice that opens more questions: credit shows the credit
// group, and installments show the count list. Each handler stores its column first and
// recalculates after, because later branches read the stored letter back through Texto.
void TFrmManutencaoVendas3::LigaCartao() {
    TPaginaCartaoPagamento* p = Vista->PagCartao;
    ui::connectGuarded(p->tipo_cartao, &QButtonGroup::idClicked, this, [this, p](int id) {
        Grava(QStringLiteral("tipo_cartao"), id == 1 ? QStringLiteral("C") : QStringLiteral("D"));
        p->grupoCredito->setVisible(id == 1);
        // Anything but credit has no cash or installment choice, so the stored letter and the
        // checked button are cleared together. Leaving the button checked would show a choice that
        // the row no longer holds.
        if (id != 1) {
            Grava(QStringLiteral("tipo_cartao_credito"), std::nullopt);
            TPaginaCartaoPagamento::Escolhe(p->tipo_cartao_credito, "VP", QString());
            p->grupoParcelas->hide();
        }
        CalculaCartao();
        p->grupoBandeira->setFocus();
    });
    ui::connectGuarded(p->bandeira_cartao, &QButtonGroup::idClicked, this, [this, p](int) {
        Grava(QStringLiteral("bandeira"), TPaginaCartaoPagamento::Letra(p->bandeira_cartao, "VMO"));
        // The fee depends on the card brand. With installments each stored row was worked out with
        // the old rate, so the rows are generated again; otherwise only the shown total changes.
        if (Texto("tipo_cartao_credito") == u"P")
            GeraCartoes();
        else
            CalculaCartao();
    });
    ui::connectGuarded(p->tipo_cartao_credito, &QButtonGroup::idClicked, this, [this, p](int id) {
        Grava(QStringLiteral("tipo_cartao_credito"), id == 1 ? QStringLiteral("P") : QStringLiteral("V"));
        p->grupoParcelas->setVisible(id == 1);
        // Leaving installments removes the count and the generated rows, then works the total out
        // again over the whole amount, since the total on screen came from those rows. Choosing
        // installments generates nothing yet: that waits for a count in the list.
        if (id != 1) {
            Grava(QStringLiteral("descricao_cartao"), std::nullopt);
            ApagaLinhasVendaGravada(conexao_, LinhasVendaGravada::Cartoes, numero_);
            Recarrega(LinhasVendaGravada::Cartoes);
            CalculaCartao();
        }
    });
    // While carregando_ is set, a change in the list must not replace the rows the sale already
    // has.
    ui::connectGuarded(p->ListaParcelasCartao, &QComboBox::currentTextChanged, this, [this] {
        if (!carregando_)
            GeraCartoes();
    });
    ui::connectGuarded(p->antecipacao, &QCheckBox::toggled, this, [this](bool marcado) {
        if (carregando_)
            return;
        Grava(QStringLiteral("antecipacao"), marcado ? QStringLiteral("S") : QStringLiteral("N"));
        // The choice is stored even without a card amount, but there is nothing to calculate until
        // one is given.
        if (Editores.Valor(C::Cartao) <= kZero)
            return;
        if (Texto("tipo_cartao_credito") == u"P")
            GeraCartoes();
        else
            CalculaCartao();
    });
}

void TFrmManutencaoVendas3::LigaCheques() {
    ui::connectGuarded(Vista->PagChequePre->ListaParcelasCheque, &QComboBox::currentTextChanged, this,
                       [this] {
                           if (!carregando_)
                               GeraCheques();
                       });
    ui::connectGuarded(Vista->PagChequePre->Cadastrar, &QPushButton::clicked, this,
                       [this] { CadastraCheque(Vista->PagChequePre->Cheques); });
    ui::connectGuarded(Prazo->PagChequePre2->Cadastrar, &QPushButton::clicked, this,
                       [this] { CadastraCheque(Prazo->PagChequePre2->Cheques); });
}

// Shows what is received for a card amount taken as one payment; GeraCartoes shows the total for
// installments instead. The second argument is true unless credit is checked, so a card with no
// type chosen yet is calculated like a debit one. ConfirmarClick later reads the result back from
// this same box.
void TFrmManutencaoVendas3::CalculaCartao() {
    const TPaginaCartaoPagamento* p = Vista->PagCartao;
    const int bandeira = p->bandeira_cartao->checkedId();
    const Decimal total =
        TotalRecebeCartao(Editores.Valor(C::Cartao), p->tipo_cartao->checkedId() != 1,
                          taxas_.bandeira(bandeira), p->antecipacao->isChecked(), taxas_.antecipacao);
    Vista->Total_Recebe_cartao->Mostra(total);
}

// Replaces the sale's card rows to match the count in the list. A count of 3 stores "3" in
// descricao_cartao and generates three installments; 1 or blank stores null and deletes the rows,
// because a single payment needs none. A booked sale is left untouched.
void TFrmManutencaoVendas3::GeraCartoes() {
    if (lancada_)
        return;
    TPaginaCartaoPagamento* p = Vista->PagCartao;
    const int n = Contagem(p->ListaParcelasCartao);
    Grava(QStringLiteral("descricao_cartao"),
          n >= 2 ? std::optional<QString>(QString::number(n)) : std::optional<QString>());
    if (n < 2) {
        ApagaLinhasVendaGravada(conexao_, LinhasVendaGravada::Cartoes, numero_);
    } else {
        const TParcelasCartao c = GeraCartoesVendaGravada(
            conexao_, numero_, Editores.Valor(C::Cartao), n, taxas_.bandeira(p->bandeira_cartao->checkedId()),
            p->antecipacao->isChecked(), taxas_.antecipacao, Emissao(), Clock::today());
        Vista->Total_Recebe_cartao->Mostra(c.totalRecebe);
    }
    // Both branches changed the table directly, so the grid is stale until it is read again.
    Recarrega(LinhasVendaGravada::Cartoes);
}

// Works like GeraCartoes but from a count of 1, since even a single cheque needs its own row to
// hold its details. A blank list stores null and deletes the rows.
void TFrmManutencaoVendas3::GeraCheques() {
    if (lancada_)
        return;
    const int n = Contagem(Vista->PagChequePre->ListaParcelasCheque);
    Grava(QStringLiteral("descricao_chequepre"),
          n >= 1 ? std::optional<QString>(QString::number(n)) : std::optional<QString>());
    if (n < 1)
        ApagaLinhasVendaGravada(conexao_, LinhasVendaGravada::Cheques, numero_);
    else
        GeraChequesVendaGravada(conexao_, numero_, Editores.Valor(C::ChequePre), n, Emissao(),
                                Clock::today());
    Recarrega(LinhasVendaGravada::Cheques);
}

void TFrmManutencaoVendas3::LimpaCartao() {
    TPaginaCartaoPagamento* p = Vista->PagCartao;
    for (const char* coluna :
         {"tipo_cartao", "bandeira", "tipo_cartao_credito", "descricao_cartao", "antecipacao"})
        Grava(QLatin1String(coluna), std::nullopt);
    // Without the blockers, resetting the list would run GeraCartoes, and unchecking the box would
    // store "N" over the null just written to antecipacao.
    const QSignalBlocker b1(p->ListaParcelasCartao), b2(p->antecipacao);
    TPaginaCartaoPagamento::Escolhe(p->tipo_cartao, "DC", QString());
    TPaginaCartaoPagamento::Escolhe(p->bandeira_cartao, "VMO", QString());
    TPaginaCartaoPagamento::Escolhe(p->tipo_cartao_credito, "VP", QString());
    p->ListaParcelasCartao->setCurrentIndex(0);
    p->antecipacao->setChecked(false);
    p->grupoCredito->hide();
    p->grupoParcelas->hide();
    ApagaLinhasVendaGravada(conexao_, LinhasVendaGravada::Cartoes, numero_);
    Recarrega(LinhasVendaGravada::Cartoes);
}

void TFrmManutencaoVendas3::AbreSubPaginas(QTabWidget* sub, const Decimal& cheque, const Decimal& cartao) {
    constexpr int kCheque = 0, kCartao = 1;
    // Only a page that was still disabled is selected, so editing an amount already given does not
    // pull the user off the page being used. If both amounts are new, the card page wins because
    // it comes last in the loop.
    for (const auto& [i, valor] : {std::pair{kCheque, cheque}, std::pair{kCartao, cartao}})
        if (valor.sign() > 0 && !sub->isTabEnabled(i)) {
            sub->setTabEnabled(i, true);
            sub->setCurrentIndex(i);
        }
    MostraSubPaginas(sub, kCheque, kCartao, cheque, cartao);
}

// Brings the card and cheque rows into line with the amounts after one of them changes. It stays
// out while loading and for a booked sale, where the stored rows must stand as they are.
void TFrmManutencaoVendas3::PaineisCartaoCheque() {
    if (carregando_ || lancada_)
        return;
    const Decimal cartao = Editores.Valor(C::Cartao);
    const Decimal cheque = Editores.Valor(C::ChequePre);
    const bool comCartao = cartao > kZero;
    Vista->Total_Recebe_cartao->setVisible(comCartao);
    Vista->maquina_cartao->setVisible(comCartao);
    // Clearing runs only when there is a type or a row to clear, so a sale without a card costs no
    // deletes. Going from 300.00 to 0.00 with a type stored clears the card; going from 300.00 to
    // 450.00 with a count of 3 generates the three rows again over 450.00; with a count below 2
    // only the total is worked out.
    if (!comCartao && (!Texto("tipo_cartao").isEmpty() || Vista->PagCartao->Parcelas->Linhas() > 0))
        LimpaCartao();
    else if (comCartao && Contagem(Vista->PagCartao->ListaParcelasCartao) >= 2)
        GeraCartoes();
    else if (comCartao)
        CalculaCartao();
    if (cheque <= kZero && (Vista->PagChequePre->Cheques->Linhas() > 0 ||
                            Contagem(Vista->PagChequePre->ListaParcelasCheque) > 0)) {
        // Resetting the list would otherwise fire its change handler and run GeraCheques in the
        // middle of this cleanup.
        const QSignalBlocker b(Vista->PagChequePre->ListaParcelasCheque);
        Vista->PagChequePre->ListaParcelasCheque->setCurrentIndex(0);
        Grava(QStringLiteral("descricao_chequepre"), std::nullopt);
        ApagaLinhasVendaGravada(conexao_, LinhasVendaGravada::Cheques, numero_);
        Recarrega(LinhasVendaGravada::Cheques);
    } else if (cheque > kZero && Contagem(Vista->PagChequePre->ListaParcelasCheque) >= 1) {
        GeraCheques();
    }
    AbreSubPaginas(Vista->Paginas2, cheque, cartao);
}

// The key is taken before the details are opened, because the reload afterwards rebuilds the grid;
// it is then used to return to the same cheque. CadastroCheque is tested first since calling an
// empty std::function throws.
void TFrmManutencaoVendas3::CadastraCheque(TListaTrabalho* lista) {
    const std::optional<qint64> pk = LinhaAtual(lista);
    if (!pk || !CadastroCheque)
        return;
    CadastroCheque(*pk);
    Recarrega(LinhasVendaGravada::Cheques);
    lista->VaiPara(*pk);
}

void TFrmManutencaoVendas3::ListaParcelasChange() {
    if (lancada_)
        return;
    // The discount is settled before the installments are generated, as they are worked out from
    // the total. The due date and amount boxes are emptied because they may show a row that is
    // about to be replaced.
    Editores.CalculaDesconto();
    Prazo->vencimento_parcela->clear();
    Prazo->valor_parcela->Mostra(kZero);
    const std::optional<QList<int>> colunas = PrazosPlano(conexao_, Prazo->ListaParcelas->currentText());
    // Text that matches no plan leaves the sale without installments, and the total stays as it
    // is.
    if (!colunas) {
        ApagaLinhasVendaGravada(conexao_, LinhasVendaGravada::Parcelas, numero_);
        Recarrega(LinhasVendaGravada::Parcelas);
        return;
    }
    const TParcelamento p =
        GeraParcelasVendaGravada(conexao_, numero_, Editores.Valor(C::Total), *colunas,
                                 RegrasParcelas(parametrosVenda_), Emissao(), Clock::today());
    Recarrega(LinhasVendaGravada::Parcelas);
    Prazo->entrada->setVisible(p.entrada);
    if (p.entrada)
        Prazo->EVale_Compra->Mostra(manutencao_.Credito_compra);
    // The generator returns a total of its own, which must be in the editor before CalculaEntrada
    // runs.
    Editores.Define(C::Total, p.total);
    CalculaEntrada();
}

void TFrmManutencaoVendas3::GridVendas3CellClick() {
    const std::optional<qint64> pk = LinhaAtual(Prazo->GridTmpVendas3);
    if (!pk)
        return;
    // The installment is read from the table by its key, so the boxes get the stored date and
    // value rather than the grid's formatted text. If the row is no longer there, they keep what
    // they had.
    for (const TLinhaTrabalho& l : LeLinhasVenda(conexao_, LinhasVendaGravada::Parcelas, numero_))
        if (l.pk == *pk) {
            Prazo->vencimento_parcela->setText(l.vencimento.toString(kFormatoData));
            Prazo->valor_parcela->Mostra(l.valor);
        }
}

void TFrmManutencaoVendas3::recalcular_parcelasClick() {
    if (lancada_)
        return;
    const std::optional<qint64> pk = LinhaAtual(Prazo->GridTmpVendas3);
    if (!pk)
        return;
    const QDate data = QDate::fromString(Prazo->vencimento_parcela->text().trimmed(), kFormatoData);
    // An empty box or an impossible day such as 31/02 gives an invalid QDate, which becomes
    // nullopt so that ConfereEdicaoParcela can judge it together with the amount.
    const std::optional<QDate> vencimento = data.isValid() ? std::optional<QDate>(data) : std::nullopt;
    const Decimal valor = Prazo->valor_parcela->Valor();
    if (const auto r =
            ConfereEdicaoParcela(vencimento, valor, Prazo->entrada->isVisibleTo(this), Clock::today())) {
        MostraRecusa(*r);
        return;
    }
    const bool ajusta = parametrosVenda_.text(QStringLiteral("ajustar_parcelas")).trimmed() == u"S";
    // With ajustar_parcelas at "S" and more than one row, the change is spread over the others; if
    // that cannot be done, nothing of the edit is kept, not even the due date. Otherwise only this
    // row changes: of three rows of 100.00, one set to 120.00 makes the sum 320.00, and that is
    // the sum PermitiFechar hands to the closing checks.
    if (ajusta && Prazo->GridTmpVendas3->Linhas() > 1) {
        if (!RedistribuiLinhasVenda(conexao_, LinhasVendaGravada::Parcelas, numero_, *pk, valor)) {
            Alerta(QString::fromUtf8(kSemOutrasParcelas));
            return;
        }
    } else {
        GravaValor(conexao_, TabelaVendaGravada(LinhasVendaGravada::Parcelas), *pk, ArredondaValor(valor));
    }
    // Dereferencing the date relies on ConfereEdicaoParcela having refused a missing one above.
    GravaVencimento(conexao_, TabelaVendaGravada(LinhasVendaGravada::Parcelas), *pk, *vencimento);
    Recarrega(LinhasVendaGravada::Parcelas);
    Prazo->GridTmpVendas3->VaiPara(*pk);
    CalculaEntrada();
}

// Marking the boleto opens its configuration at once; the button shown beside it allows opening it
// again. While loading, the stored mark is shown without being written back.
void TFrmManutencaoVendas3::boletoChange(bool marcado) {
    if (carregando_)
        return;
    Grava(QStringLiteral("boleto"), marcado ? QStringLiteral("S") : QStringLiteral("N"));
    Prazo->configura_boleto->setVisible(marcado);
    if (marcado)
        configura_boletoClick();
}

void TFrmManutencaoVendas3::configura_boletoClick() {
    // The configuration is a function supplied from outside this window; when none is set, nothing
    // happens.
    if (const TConfiguraBoletoVenda& configura = ConfiguracaoBoletoVenda())
        configura(conexao_, numero_);
}

// A refusal with no message is silent and leaves the focus alone. Otherwise foco names the widget
// to return to by its object name, and the focus moves only after the message has been shown.
void TFrmManutencaoVendas3::MostraRecusa(const TRecusa& r) {
    if (r.mensagem.isEmpty())
        return;
    if (r.caixa == TCaixa::Aviso)
        Aviso(r.mensagem);
    else
        Alerta(r.mensagem);
    if (QWidget* w = r.foco.isEmpty() ? nullptr : findChild<QWidget*>(r.foco))
        w->setFocus();
}

void TFrmManutencaoVendas3::ConfirmarClick() {
    if (lancada_)
        return;
    // An amount still being typed is settled, and the discount is complete now: the manager's
    // authorisation, once; a refusal on the way here stops the confirmation too.
    if (auto* e = qobject_cast<TEditorValor*>(QApplication::focusWidget());
        e && isAncestorOf(e) && !e->Conclui())
        return;
    // The order matters: a refusal already given by the manager is consumed first and ends the
    // confirmation, so ConcluiDesconto does not run straight after it.
    if (Editores.ConsomeRecusaGerente() || !Editores.ConcluiDesconto())
        return;
    const bool prazo = Paginas->currentWidget() == Prazo;
    const TPaginaCartaoPagamento* entrada = Prazo->PagCartao2;
    TDadosConfirmacao d;
    d.paginaPrazo = prazo;
    d.total = Editores.Valor(C::Total);
    d.cartao = Editores.Valor(C::Cartao);
    d.troco = Editores.Valor(C::Troco);
    d.controlarCartoes = true;
    d.tipoCartao = Texto("tipo_cartao");
    d.bandeira = Texto("bandeira");
    d.tipoCartaoCredito = Texto("tipo_cartao_credito");
    d.descricaoCartao = Texto("descricao_cartao");
    d.chequePre = Editores.Valor(C::ChequePre);
    d.descricaoChequePre = Texto("descricao_chequepre");
    d.eCartao = Prazo->ECartao->Valor();
    d.eTroco = Prazo->ETroco->Valor();
    d.eRotuloTroco = Prazo->EDebitoTroco->text();
    // A sale without a customer is looked up as code 0.
    const db::Params cliente{
        {QStringLiteral("pCli"), cabecalho_.inteiro(QStringLiteral("codigo_cliente")).value_or(0)}};
    // The questions and queries are passed as functions, so they run only if ConferePagamento
    // needs them. They capture local variables by reference and must not outlive this call.
    TConsultasConfirmacao q;
    q.pergunta = [](const QString& t) { return Pergunta(t); };
    q.limite = [&] {
        const auto r =
            conexao_.exec(QStringLiteral("SELECT limite FROM clientes WHERE codigo = :pCli"), cliente);
        return r.rows() ? r.decimal(0, 0).value_or(kZero) : kZero;
    };
    q.aberto = [&] {
        const auto r = conexao_.exec(
            QStringLiteral("SELECT SUM(valor) FROM receber WHERE recebido = 'N' AND codigo_cliente = :pCli"),
            cliente);
        // SUM over no rows still returns one row holding null, so a customer who owes nothing
        // needs the fallback to zero as well.
        return r.rows() ? r.decimal(0, 0).value_or(kZero) : kZero;
    };
    if (const auto r = ConferePagamento(d, q)) {
        MostraRecusa(*r);
        return;
    }
    if (prazo) {
        manutencao_.Total_receber_cartao_desconto_maquina = Vista->Total_Recebe_cartao->Valor();
        // A down payment by card is chosen on the installment page's own buttons. Its type and
        // brand are checked first and then copied into the sale's card columns, so a refusal
        // leaves those columns unchanged.
        if (d.eCartao > kZero) {
            const TCartaoEntrada e{TPaginaCartaoPagamento::Letra(entrada->tipo_cartao, "DC"),
                                   TPaginaCartaoPagamento::Letra(entrada->bandeira_cartao, "VMO"), QString(),
                                   QString()};
            if (const auto r = pos::ConfereCartaoEntrada(e)) {
                MostraRecusa(*r);
                return;
            }
            for (const TColunaCartao& c : CopiaCartaoEntrada(e))
                Grava(c.coluna, c.valor);
        }
        Vista->usar_vale_compra->setChecked(false);
        Editores.Define(C::Troco, kZero);
    }
    manutencao_.Total_receber_cartao_desconto_maquina = Vista->Total_Recebe_cartao->Valor();
    // When cheque details are mandatory, a cheque without them stops the confirmation, and the
    // page in use opens with its grid on that cheque.
    if (parametrosCaixa_.text(QStringLiteral("obriga_cadastro_cheque")).trimmed() == u"S") {
        if (const auto pk = ChequeSemCadastro(conexao_, numero_)) {
            Alerta(QString::fromUtf8(kChequesSemCadastro));
            Paginas->setCurrentWidget(prazo ? static_cast<QWidget*>(Prazo) : static_cast<QWidget*>(Vista));
            (prazo ? Prazo->PagChequePre2->Cheques : Vista->PagChequePre->Cheques)->VaiPara(*pk);
            return;
        }
    }
    // Closing is not yet success: closeEvent still runs PermitiFechar and may keep the window
    // open.
    close();
}

// Leaves without confirming: continuarVenda makes closeEvent finish with Rejected, and DeixaFechar
// tells the closing checks that this is such an exit.
void TFrmManutencaoVendas3::cxButton1Click() {
    DeixaFechar = true;
    manutencao_.continuarVenda = true;
    close();
}

// Collects the state for the closing rules, counting installments and card rows from the database
// rather than from the grids. Three stored rows of 100.00 with one due today give a sum of 300.00,
// three rows and one in parcelasHoje. Only the first refusal is shown.
bool TFrmManutencaoVendas3::PermitiFechar() {
    if (lancada_)
        return true;
    const QList<TLinhaTrabalho> parcelas = LeLinhasVenda(conexao_, LinhasVendaGravada::Parcelas, numero_);
    TDadosFechamento d;
    d.deixaFechar = DeixaFechar;
    d.pagina = Paginas->currentWidget() == Vista ? 0 : 1;
    d.troco = Editores.Valor(C::Troco);
    d.cartao = Editores.Valor(C::Cartao);
    d.cartaoParcelado = Texto("tipo_cartao") == u"C" && Texto("tipo_cartao_credito") == u"P";
    d.linhasCartao = int(LeLinhasVenda(conexao_, LinhasVendaGravada::Cartoes, numero_).size());
    d.entradaVisivel = Prazo->entrada->isVisibleTo(this);
    d.eRotuloTroco = Prazo->EDebitoTroco->text();
    d.eTroco = Prazo->ETroco->Valor();
    d.linhasParcelas = int(parcelas.size());
    d.somaParcelas = kZero;
    for (const TLinhaTrabalho& l : parcelas) {
        d.somaParcelas += l.valor;
        if (l.vencimento == Clock::today())
            ++d.parcelasHoje;
    }
    d.total = Editores.Valor(C::Total);
    // The qualifier is needed because this method hides the rule function of the same name.
    const QList<TRecusa> r = pos::PermitiFechar(d);
    if (r.isEmpty())
        return true;
    MostraRecusa(r.first());
    return false;
}

void TFrmManutencaoVendas3::closeEvent(QCloseEvent* e) {
    const bool pode = ui::guardedOr(this, false, [&] { return PermitiFechar(); });
    if (!pode) {
        // The permission to leave holds for one attempt, so the next close is checked as an
        // ordinary one.
        DeixaFechar = false;
        e->ignore();
        return;
    }
    e->accept();
    // QDialog's own closeEvent is not called because it would call reject(), which here calls
    // close() again. done() therefore sets the result the caller gets.
    QDialog::done(manutencao_.continuarVenda ? QDialog::Rejected : QDialog::Accepted);
}

void TFrmManutencaoVendas3::reject() {
    // Esc and the window's close go through the closing checks.
    close();
}

bool TFrmManutencaoVendas3::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false,
                         [&] {
                             if (e->type() != QEvent::KeyPress)
                                 return false;
                             QWidget* foco = QApplication::focusWidget();
                             // Only the widget holding the focus inside this dialog is handled, so
                             // a key that passes on to a parent widget is not acted on twice.
                             if (!foco || !isAncestorOf(foco) || o != foco)
                                 return false;
                             auto* k = static_cast<QKeyEvent*>(e);
                             if (k->key() == Qt::Key_Escape) {
                                 close();
                                 return true;
                             }
                             return ui::enterMovesOn(this, k);
                         }) ||
           QDialog::eventFilter(o, e);
}
