/*
 * Closes a station's cash session by date alone, with two boxes of figures and a short voucher.
 * The constructor builds the boxes and calls FormShow, which totals the session, reads it into
 * caixa_ and fills them. ConfirmarClick then prints or closes the fiscal day, marks the row and
 * closes the window, using the figures FormShow left in caixa_ and desconto_.
 */
#include "cash/uFrmFechamentoCaixaSimples.h"

#include "cash/QuadroFechamentoCaixa.h"
#include "cash/TotaisCaixa.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmFechamentoCaixaSimples* FrmFechamentoCaixaSimples = nullptr;

namespace {

using TItem = TQuadroFechamentoCaixa::TItem;

// Desconto has no column: FormShow fills it from the result of TotalizarCaixaSimples.
const QList<TItem>& ItensGeral() {
    static const QList<TItem> itens = {
        {QStringLiteral("Número"), QStringLiteral("numero")},
        {QStringLiteral("Data"), QStringLiteral("data")},
        {QStringLiteral("Abertura"), QStringLiteral("abertura_total")},
        {QStringLiteral("Suprimento"), QStringLiteral("suprim_total")},
        {QStringLiteral("Sangria"), QStringLiteral("sangria_total")},
        {QStringLiteral("Recebimento Conta"), QStringLiteral("receb_total")},
        {QStringLiteral("Venda A Vista"), QStringLiteral("venda_total")},
        {QStringLiteral("Fechamento"), QStringLiteral("fechamento")},
        {QStringLiteral("Desconto"), QString()},
    };
    return itens;
}

// Credit sales are listed here, after the shared payment means, and not among the general figures
// as on the full screen.
const QList<TItem>& ItensTotalizadores() {
    static const QList<TItem> itens =
        ItensMeiosFechamento() + QList<TItem>{
                                     {QStringLiteral("Venda a Prazo"), QStringLiteral("total_venda_prazo")},
                                     {QStringLiteral("Troco"), QStringLiteral("troco")},
                                 };
    return itens;
}

} // namespace

TFrmFechamentoCaixaSimples::TFrmFechamentoCaixaSimples(TFrmMenu& menu, QWidget* parent)
    : TJanelaFechamentoCaixa(menu, QStringLiteral("FrmFechamentoCaixaSimples"),
                             QStringLiteral("Fechamento De Caixa"), parent) {
    auto* v = new QVBoxLayout(this);
    estacao = new QLabel(this);
    estacao->setObjectName(QStringLiteral("estacao"));
    estacao->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    v->addWidget(estacao);
    auto* grupos = new QHBoxLayout;
    geral_ = new TQuadroFechamentoCaixa(QStringLiteral("Fechamento Geral"), ItensGeral(), this);
    totalizadores_ = new TQuadroFechamentoCaixa(QStringLiteral("Totalizadores"), ItensTotalizadores(), this);
    Desconto = geral_->campo(QStringLiteral("Desconto"));
    grupos->addWidget(geral_);
    grupos->addWidget(totalizadores_, 0, Qt::AlignTop);
    v->addLayout(grupos);
    v->addLayout(CriaBotoes());
    InstalaTeclas();
    // Nothing catches a failure here, so an exception from the totalling leaves the constructor
    // and no window is created.
    FormShow();
}

TFrmFechamentoCaixaSimples::~TFrmFechamentoCaixaSimples() {
    tulvar::ui::markClosing(this);
    if (FrmFechamentoCaixaSimples == this)
        FrmFechamentoCaixaSimples = nullptr;
}

// Looks in the general box first and then in the totals; null means neither has the column.
QLineEdit* TFrmFechamentoCaixaSimples::campo(const QString& coluna) const {
    QLineEdit* e = geral_->campo(coluna);
    return e ? e : totalizadores_->campo(coluna);
}

void TFrmFechamentoCaixaSimples::FormShow() {
    // The session the closing entry found: the open one of the check date, so that one left open
    // overnight is closed too.
    const QDate data =
        DataConferenciaCaixa(Conexao(), Menu().nParametrosEstacao, false, tulvar::Clock::today());
    // Totals first and reads second, so that the row in caixa_ carries the new figures. Neither
    // call takes a shift, unlike those of the full screen.
    desconto_ = TotalizarCaixaSimples(Conexao(), Estacao(), data);
    caixa_ = LeCaixaAbertoData(Conexao(), Estacao(), data);
    // Without an open session the heading falls back to this station's own number.
    estacao->setText(QStringLiteral("CAIXA: ") + QString::number(caixa_ ? caixa_->estacao : Estacao()));
    geral_->mostra(caixa_);
    totalizadores_->mostra(caixa_);
    Desconto->setText(ValorComprovante(desconto_));
    Confirmar->setFocus();
}

void TFrmFechamentoCaixaSimples::ConfirmarClick() {
    // Guards the *caixa_ below: with no open session the method stops before the voucher is built.
    if (!CaixaContinuaAberto())
        return;
    // A false result returns with the row unmarked and the window open, so the cashier can confirm
    // again.
    if (!FechaDiaOuImprime([this](const TImpressoraCaixa& impressora) {
            return ComprovanteFechamentoSimples(DadosComprovante(), *caixa_, desconto_,
                                                impressora.numero_linhas_pular);
        }))
        return;
    // Passes no shift, so this closing has none to record, where the full screen hands over the
    // current one.
    if (!MarcaFechado(std::nullopt))
        return;
    Aviso(QStringLiteral("Caixa Fechado !"));
    close();
    // Undoes the date move of a manager's reopening, and is reached only when the row was marked
    // closed.
    VoltaDataFechamento(Menu().VoltaData, Menu().AtualizaData);
}
