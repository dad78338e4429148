/*
 * Builds the widgets of the card and cheque pages and translates between radio positions and the
 * one-letter codes that stand for them. Each constructor takes `entrada` to choose between the
 * cash page and the down payment's variant, which differ in object names, captions and the
 * controls they have. The pages only create controls and hold pointers to them. Filling them and
 * reacting to them is left to their owner.
 */
#include "pos/CartaoChequePagamento.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tulvar::pos {

// The radio's id is the index into `letras`: with "DC", id 1 gives "C". Without a checked radio
// checkedId() is -1, which the range test turns into an empty string.
QString TPaginaCartaoPagamento::Letra(const QButtonGroup* g, const char* letras) {
    const int id = g->checkedId();
    const QString l = QLatin1String(letras);
    return id >= 0 && id < l.size() ? QString(l[id]) : QString();
}

// The inverse of Letra, so both must be given the same letters in the order of the ids. Only the
// first character of `letra` counts.
void TPaginaCartaoPagamento::Escolhe(QButtonGroup* g, const char* letras, const QString& letra) {
    const int id = letra.isEmpty() ? -1 : int(QLatin1String(letras).indexOf(letra.at(0)));
    if (id < 0) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // all of them are cleared and restored before returning.
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons())
            b->setChecked(false);
        g->setExclusive(true);
        return;
    }
    if (QAbstractButton* b = g->button(id))
        b->setChecked(true);
}

TPaginaCartaoPagamento::TPaginaCartaoPagamento(bool entrada, QWidget* parent) : QWidget(parent) {
    const QString sufixo = entrada ? QStringLiteral("2") : QString();
    auto nome = [&](const char* base) { return (QLatin1String(base) + sufixo).toLatin1(); };
    // These arrays own the bytes whose pointers are passed to the helpers below, so they must
    // outlive those calls. For the down payment "tipo_cartao" becomes "tipo_cartao2".
    const QByteArray nTipo = nome("tipo_cartao"), nCredito = nome("tipo_cartao_credito"),
                     nBandeira = nome("bandeira_cartao"), nLista = nome("ListaParcelasCartao");
    tipo_cartao = Radios(grupoTipo, nTipo.constData(), QStringLiteral("Tipo de Cartão"),
                         {QStringLiteral("Débito"), QStringLiteral("Crédito")}, this);
    tipo_cartao_credito = Radios(grupoCredito, nCredito.constData(), QStringLiteral("Crédito"),
                                 {QStringLiteral("À Vista"), QStringLiteral("Parcelado")}, this);
    // Starts hidden, as does the installment group further down; nothing in this constructor shows
    // either of them.
    grupoCredito->hide();
    bandeira_cartao =
        Radios(grupoBandeira, nBandeira.constData(), QStringLiteral("Bandeira"),
               {QStringLiteral("Visa"), QStringLiteral("Master"), QStringLiteral("Outros")}, this);
    auto* v = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    linha->addWidget(grupoTipo);
    linha->addWidget(grupoCredito);
    v->addLayout(linha);
    v->addWidget(grupoBandeira);
    // On the down payment's page `antecipacao` stays null, so code that serves both pages must
    // test it before use.
    if (!entrada) {
        antecipacao = new QCheckBox(QStringLiteral("Antecipação Cartão?"), this);
        antecipacao->setObjectName(QStringLiteral("antecipacao"));
        v->addWidget(antecipacao);
    }
    grupoParcelas =
        new QGroupBox(entrada ? QString() : QStringLiteral("Opções de Parcelamento de Cartão"), this);
    grupoParcelas->setObjectName(entrada ? QStringLiteral("cxGroupBox4")
                                         : QStringLiteral("GrupoParcelasCartao"));
    auto* gp = new QVBoxLayout(grupoParcelas);
    auto* escolha = new QHBoxLayout;
    lblParcelamento = Rotulo(QStringLiteral("Parcelamento"), grupoParcelas);
    // The list starts at 2 because a single payment is the "À Vista" choice above.
    ListaParcelasCartao = ListaFixa(nLista.constData(), 2, 12, grupoParcelas);
    escolha->addWidget(lblParcelamento);
    escolha->addWidget(ListaParcelasCartao);
    escolha->addStretch();
    gp->addLayout(escolha);
    Parcelas = new TListaTrabalho(
        entrada ? "GridTmpVendas4Entrada" : "GridTmpVendas4",
        {{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
         {QStringLiteral("valor"),
          entrada ? QStringLiteral("Valor a Receber") : QStringLiteral("Valor da Parcela a Receber")}},
        grupoParcelas);
    gp->addWidget(Parcelas);
    grupoParcelas->hide();
    v->addWidget(grupoParcelas, 1);
    // While the installment group is hidden this stretch takes the spare height and keeps the
    // radios at the top. Once the group shows, its stretch factor of 1 takes that height instead.
    v->addStretch();
}

TPaginaChequePagamento::TPaginaChequePagamento(bool entrada, QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    if (entrada) {
        Cheques = new TListaTrabalho("GridTmpVendas5Entrada",
                                     {{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                                      {QStringLiteral("valor"), QStringLiteral("Valor")}},
                                     this);
        v->addWidget(Cheques);
        Cadastrar = new QPushButton(QStringLiteral("Cadastrar Cheque"), this);
        Cadastrar->setObjectName(QStringLiteral("CadastrarCheque2"));
        v->addWidget(Cadastrar);
        // The down payment has no installment choice for cheques, so ListaParcelasCheque stays
        // null on this page.
        return;
    }
    auto* grupo = new QGroupBox(QStringLiteral("Opções Cheque Pré"), this);
    auto* gv = new QVBoxLayout(grupo);
    auto* escolha = new QHBoxLayout;
    ListaParcelasCheque = ListaFixa("ListaParcelasCheque", 1, 12, grupo);
    escolha->addWidget(Rotulo(QStringLiteral("Parcelamento"), grupo));
    escolha->addWidget(ListaParcelasCheque);
    escolha->addStretch();
    gv->addLayout(escolha);
    Cheques = new TListaTrabalho("GridTmpVendas5",
                                 {{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                                  {QStringLiteral("valor"), QStringLiteral("Valor da Parcela a Receber")}},
                                 grupo);
    gv->addWidget(Cheques);
    Cadastrar = new QPushButton(QStringLiteral("Cadastrar Cheque"), grupo);
    Cadastrar->setObjectName(QStringLiteral("CadastrarCheque"));
    gv->addWidget(Cadastrar);
    v->addWidget(grupo);
}

void MostraSubPaginas(QTabWidget* sub, int iCheque, int iCartao, const Decimal& cheque,
                      const Decimal& cartao) {
    // A negative amount counts as none here, so the pages are hidden unless at least one amount is
    // above zero.
    if (cheque.sign() <= 0 && cartao.sign() <= 0) {
        sub->hide();
        sub->setTabEnabled(iCheque, false);
        sub->setTabEnabled(iCartao, false);
        return;
    }
    sub->show();
    if (cheque.isZero()) {
        sub->setTabEnabled(iCheque, false);
        sub->setCurrentIndex(iCartao);
    }
    if (cartao.isZero()) {
        sub->setTabEnabled(iCartao, false);
        sub->setCurrentIndex(iCheque);
    }
}

} // namespace tulvar::pos
