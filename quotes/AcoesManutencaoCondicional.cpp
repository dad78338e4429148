// The buttons of the consignment maintenance: a new header, deletion, observations, booking and
// reversal, the reprint and the lines.

#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "quotes/ImpressaoCondicional.h"
#include "quotes/ManutencaoCondicional.h"
#include "quotes/uFrmManutencaoCondicional.h"
#include "quotes/uFrmManutencaoCondicional2.h"
#include "sales/UFrmManutencaoVendasObs.h"
#include "shell/ModeloLinhas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

// With the parameter off or null the action goes ahead without asking. With it on, the answer is
// the Gerente callback's, and an unset callback refuses.
bool TFrmManutencaoCondicional::Autorizado() {
    if (!ParametrosCondicional.flag(QStringLiteral("senha_manutencao_condicional")).value_or(false))
        return true;
    return Gerente && Gerente();
}

// The new header is written to the database first and the list is then opened on its number,
// because the customer cell can be edited only once its row is there. The number is also kept in
// incluidos_, from which excluirClick takes it out again.
void TFrmManutencaoCondicional::incluirClick() {
    AbandonaEdicao(GridCondicional1);
    const qint64 numero = IncluiCabecalhoCondicional(c_, usuario_);
    incluidos_ << numero;
    AbreLista(numero);
    EditaCelula(QStringLiteral("codigo_cliente"));
}

void TFrmManutencaoCondicional::excluirClick() {
    const auto numero = NumeroAtual();
    // The order matters: the manager is asked only after the user has confirmed, and a refusal at
    // either point leaves the record and the open edit as they were.
    if (!numero || !Pergunta(S("Deseja Realmente Excluir Este Registro ?")) || !Autorizado())
        return;
    AbandonaEdicao(GridCondicional1);
    // The change is made under CarimboEstoque when it is set and under the user's name otherwise;
    // booking and reversal choose the same way.
    ExcluiCondicional(c_, *numero, CarimboEstoque.isEmpty() ? usuario_ : CarimboEstoque);
    incluidos_.removeAll(*numero);
    AbreLista(std::nullopt);
}

void TFrmManutencaoCondicional::observacaoClick() {
    const int l = LinhaAtual();
    const auto numero = NumeroAtual();
    if (l < 0 || !numero)
        return;
    // A booked consignment still opens the dialog, but its texts are for reading only and nothing
    // is written on closing.
    const bool editavel = TextoAtual("lancado") != u"S";
    QStringList textos;
    for (const char* campo : {"obs1", "obs2", "obs3", "obs4"})
        textos << Condicional1->text(l, Condicional1->fieldIndex(QLatin1String(campo)));
    TFrmManutencaoVendasObs d(textos, editavel, this);
    // The header keeps forty characters a line.
    for (QLineEdit* e : {d.obs1, d.obs2, d.obs3, d.obs4})
        e->setMaxLength(40);
    d.exec();
    // The flag above comes from the list, which may be behind the database by now, so the result
    // of the write is checked too: false is reported as already booked.
    if (d.Confirma && editavel && !GravaObservacoesCondicional(c_, *numero, d.Textos()))
        Aviso(S("Condicional Já Lançado !"));
    AbreLista(numero);
    GridCondicional1->setFocus();
}

// Needs a current row, as the number is dereferenced unchecked; LancarClick tests it first. The
// result is true whenever the call returns, and a refusal reaches the caller as a
// TRecusaCondicional instead.
bool TFrmManutencaoCondicional::LancaCondicional() {
    LancaCondicionalManutencao(c_, *NumeroAtual(), CarimboEstoque.isEmpty() ? usuario_ : CarimboEstoque);
    return true;
}

// Follows LancaCondicional's contract: a current row is required and a refusal is thrown, not
// returned.
bool TFrmManutencaoCondicional::EstornaCondicional() {
    EstornaCondicionalManutencao(c_, *NumeroAtual(), CarimboEstoque.isEmpty() ? usuario_ : CarimboEstoque);
    return true;
}

void TFrmManutencaoCondicional::LancarClick() {
    const auto numero = NumeroAtual();
    if (!numero || !Autorizado())
        return;
    AbandonaEdicao(GridCondicional1);
    // The header as it stands now, another station's changes included.
    const db::Result h =
        c_.exec(S("SELECT lancado, codigo_cliente, codigo_vendedor FROM condicional1 WHERE numero = :pNum"),
                {{S("pNum"), *numero}});
    // The header is no longer in the table, so the list is reopened without a number to stand on.
    if (h.isEmpty()) {
        AbreLista(std::nullopt);
        return;
    }
    if (h.text(0, 0).trimmed() == u"S") {
        Aviso(S("Condicional Já Lançado !"));
        AbreLista(numero);
        return;
    }
    // Only a missing code stops the booking: a customer coded 0 is not null and passes. The cell
    // still to be filled is opened for typing.
    if (h.isNull(0, 1)) {
        Aviso(S("Código Do Cliente Não Informado !"));
        EditaCelula(QStringLiteral("codigo_cliente"));
        return;
    }
    if (h.isNull(0, 2)) {
        Aviso(S("Código Do Vendedor Não Informado !"));
        EditaCelula(QStringLiteral("codigo_vendedor"));
        return;
    }
    // Only a refusal is handled here. Any other exception leaves the method at once, so the
    // success message below is not reached.
    try {
        LancaCondicional();
    } catch (const TRecusaCondicional& r) {
        Aviso(r.message());
        AbreLista(numero);
        return;
    }
    AbreLista(numero);
    Aviso(S("Condicional Lançado Com Sucesso !"));
}

void TFrmManutencaoCondicional::EstornarClick() {
    const auto numero = NumeroAtual();
    if (!numero)
        return;
    // Tested on the value the list shows, before the manager is asked; the header is not read
    // again as it is in LancarClick. A refusal by the reversal itself is caught further down.
    if (TextoAtual("lancado") == u"N") {
        Aviso(S("Condicional Não Lançado !"));
        return;
    }
    if (!Autorizado())
        return;
    AbandonaEdicao(GridCondicional1);
    try {
        EstornaCondicional();
    } catch (const TRecusaCondicional& r) {
        Aviso(r.message());
        AbreLista(numero);
        return;
    }
    AbreLista(numero);
    Aviso(S("Condicional Estornado Com Sucesso !"));
}

void TFrmManutencaoCondicional::ImprimirClick() {
    const auto numero = NumeroAtual();
    if (!numero)
        return;
    // Every line, open and closed, and the settings as they are now.
    TDadosSlip d = LeDadosSlip(c_, estacao_, LeSlipCondicional(c_, *numero));
    d.reimpressao = true;
    const db::Result venda =
        c_.exec(S("SELECT seta_impressora_padrao FROM parametros_venda WHERE estacao = :pEst"),
                {{S("pEst"), estacao_}});
    // A station without a parameter row, or with a null flag, counts as not setting the default
    // printer.
    d.setaImpressoraPadrao = !venda.isEmpty() && venda.flag(0, 0).value_or(false);
    d.documento = windowTitle();
    // Without a main window the company names keep whatever LeDadosSlip left in them.
    if (FrmMenu) {
        d.empresa = FrmMenu->ConfigSistema.NomeEmpresa;
        d.nomeFantasia = FrmMenu->ParametrosNFE.text(QStringLiteral("emitente_nomefantasia"));
    }
    ReimprimirCondicional(d, this);
}

void TFrmManutencaoCondicional::ProdutosClick() {
    const auto numero = NumeroAtual();
    if (!numero)
        return;
    AbandonaEdicao(GridCondicional1);
    {
        TFrmManutencaoCondicional2 d(*this, *numero, TextoAtual("lancado") == u"S",
                                     TextoAtual("nome_cliente"));
        d.exec();
    }
    // Runs however the lines dialog was closed, and after the block above has destroyed it, so the
    // header's totals follow the lines as they were left. The list is reopened afterwards to show
    // them.
    TotalizaCabecalhoCondicional(c_, *numero);
    AbreLista(numero);
    GridCondicional1->setFocus();
}
