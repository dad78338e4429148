/*
 * Prints the statement of one bank account over a period. The constructor adds two dates and a
 * choice of entries to the base window. On confirmation the account and the period must both be
 * present before anything is queried. One filter then serves the totals, passed as parameters, and
 * the rows, bound to "tabela", so both cover the same selection.
 */
#include "payables/UFrmRelatorioLancamentoBanco.h"

#include "parties/CampoCodigoNome.h"
#include "payables/ExtratoBanco.h"
#include "platform/ui/Guard.h"
#include "receivables/RelatoriosCheques.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::payables;

TFrmRelatorioLancamentoBanco* FrmRelatorioLancamentoBanco = nullptr;

TFrmRelatorioLancamentoBanco::TFrmRelatorioLancamentoBanco(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório Lançamentos Bancarios"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioLancamentoBanco"));
    usaTabelaCodigo(QStringLiteral("contas"), QStringLiteral("Pesquisa De Contas"),
                    QStringLiteral("nome_conta"), {QStringLiteral("Código"), QStringLiteral("Nome")},
                    QStringLiteral("Nome"), QString());
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), kPrimeiraLinha, 0);
    grade->addWidget(de, kPrimeiraLinha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), kPrimeiraLinha, 2);
    grade->addWidget(ate, kPrimeiraLinha, 3);
    auto* caixa = new QGroupBox(QStringLiteral("Opções"), this);
    caixa->setObjectName(QStringLiteral("opcao"));
    opcao = opcoes(
        caixa,
        {QStringLiteral("Lanc. Baixados"), QStringLiteral("Lanc. Não Baixados"), QStringLiteral("Todos")}, 2);
    opcao->button(2)->setChecked(true);
    grade->addWidget(caixa, kPrimeiraLinha + 1, 0, 1, 4);
    terminaTela(kPrimeiraLinha + 2);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioLancamentoBanco::~TFrmRelatorioLancamentoBanco() {
    tulvar::ui::markClosing(this);
    // Another instance may have taken over the global, and then it must be left alone.
    if (FrmRelatorioLancamentoBanco == this)
        FrmRelatorioLancamentoBanco = nullptr;
}

// Errors of the run are not swallowed: the guard of the click shows them.
void TFrmRelatorioLancamentoBanco::confirmarClick() {
    // cliente() is the base window's name for the chosen code; the code table here is contas, so
    // it yields an account. Without one the click ends and no report runs.
    const auto conta = cliente();
    if (!conta)
        return;
    const auto p = periodo();
    if (!p)
        return;
    FiltroExtrato f;
    f.conta = *conta;
    f.de = p->de;
    f.ate = p->ate;
    // Any id other than 0 and 1 means all entries, including the -1 that checkedId gives when no
    // button is checked.
    f.opcao = opcao->checkedId() == 0   ? OpcaoExtrato::Baixados
              : opcao->checkedId() == 1 ? OpcaoExtrato::NaoBaixados
                                        : OpcaoExtrato::Todos;
    const TotaisExtrato t = TotaisDoExtrato(conexao(), f);
    report::Report r = RelatorioExtratoBanco();
    r.setParam(QStringLiteral("D"), TextoTotalExtrato(t.debito));
    r.setParam(QStringLiteral("C"), TextoTotalExtrato(t.credito));
    r.setParam(QStringLiteral("S"), TextoTotalExtrato(t.saldo()));
    r.setParam(QStringLiteral("X"), NomeContaBanco(conexao(), f.conta));
    // The heading repeats the dates as they stand in the fields, while the filter takes the values
    // returned by periodo().
    r.setParam(QStringLiteral("Pobs"), receivables::TextoPeriodoCheques(de->text(), ate->text()));
    r.bind(QStringLiteral("tabela"), ConsultaExtrato(conexao(), f));
    Executa(r);
}
