/*
 * Runs the report of payments received in a period. The constructor adds a salesperson field, the
 * period and the sort order to the common receivables window, which already has the customer
 * field. Confirming checks the period, gathers the choices through filtro(), loads the rows into
 * TabelaTemporaria, and prints them as a dot-matrix listing or a page report laid out by date or
 * by customer.
 */
#include "receivables/uFrmRelatorioContasRecebidas.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/ListagensContasRecebidas.h"
#include "receivables/RelatoriosContasRecebidas.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioContasRecebidas* FrmRelatorioContasRecebidas = nullptr;

TFrmRelatorioContasRecebidas::TFrmRelatorioContasRecebidas(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório De Contas Recebidas"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioContasRecebidas"));
    Impressora.setTitle(windowTitle());
    // The listings ask for their printer first.
    Impressora.setShowDialog(true);
    int linha = kPrimeiraLinha;
    grade->addWidget(new QLabel(QStringLiteral("Vendedor"), this), linha++, 0, 1, 4);
    campoVendedor =
        new TCampoCodigoNome(QStringLiteral("codigo_vendedor"), QStringLiteral("nome_vendedor"), this);
    // The field gets its connection and its table here because it looks up salespeople, apart from
    // the customer field of the base window.
    campoVendedor->setConexao(&this->conexao());
    campoVendedor->setTabela(QStringLiteral("vendedores"), QStringLiteral("Pesquisa De Vendedores"));
    grade->addWidget(campoVendedor, linha++, 0, 1, 4);
    mostraDica(campoVendedor->codigo);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    // Both ends start at today, so an untouched period covers one day.
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    grade->addWidget(new QLabel(QStringLiteral("Período De"), this), linha, 0);
    grade->addWidget(de, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), linha, 2);
    grade->addWidget(ate, linha++, 3);
    auto* caixaOrdem = new QGroupBox(QStringLiteral("Ordenar Por ?"), this);
    caixaOrdem->setObjectName(QStringLiteral("ordenar_por"));
    // The ids 0, 1 and 2 follow the order of these captions and are cast to OrdemRecebidas in
    // filtro(), so the captions and the enum must keep the same order.
    ordenar_por = opcoes(
        caixaOrdem,
        {QStringLiteral("Data Recebto"), QStringLiteral("Código Cliente"), QStringLiteral("Nome Cliente")},
        2);
    grade->addWidget(caixaOrdem, linha++, 0, 1, 4);
    terminaTela(linha);
    // Once a salesperson has been searched for, the focus jumps to the confirm button, past the
    // dates and the order.
    ui::connectGuarded(campoVendedor, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioContasRecebidas::~TFrmRelatorioContasRecebidas() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioContasRecebidas == this)
        FrmRelatorioContasRecebidas = nullptr;
}

// Reads the screen without checking it: a date that cannot be read becomes a null QDate, so
// confirmarClick calls periodo() beforehand.
FiltroContasRecebidas TFrmRelatorioContasRecebidas::filtro() const {
    FiltroContasRecebidas f;
    f.cliente = campoCodigo->Codigo();
    f.vendedor = campoVendedor->Codigo();
    f.periodo = {data(de).value_or(QDate()), data(ate).value_or(QDate())};
    f.ordem = OrdemRecebidas(ordenar_por->checkedId());
    return f;
}

void TFrmRelatorioContasRecebidas::confirmarClick() {
    if (!periodo())
        return;
    const FiltroContasRecebidas f = filtro();
    // The run's table is made, filled, read and dropped here, whatever happens: the rows stay in
    // memory for the printing.
    TabelaTemporaria = ConsultaContasRecebidas(conexao(), f);
    // Three orders share two layouts. Choice 0 gives porData true and the layout by date; choices
    // 1 and 2, customer code and name, both give false and the layout by customer, and differ only
    // in the order passed to the query.
    const bool porData = f.ordem == OrdemRecebidas::DataRecebimento;
    if (perguntaMatricial()) {
        ImprimirListagemRecebidas(Impressora,
                                  porData ? ListagemRecebidas::DataRecebimento : ListagemRecebidas::Cliente,
                                  {NomeEmpresa, windowTitle(), textoPeriodo()}, TabelaTemporaria);
    } else {
        report::Report r = porData ? RelatorioRecebidasPorData() : RelatorioRecebidasPorCliente();
        parametros(r, textoPeriodo());
        // Bound without std::move, as TabelaTemporaria keeps the rows after the run.
        r.bind(kVisaoRecebidas, TabelaTemporaria);
        Executa(r);
    }
    // Reached after either output, so the next period can be typed at once.
    de->setFocus();
}
