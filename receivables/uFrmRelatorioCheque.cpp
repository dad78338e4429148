/*
 * Collects an account, a settled state, a sort order and a period, and turns them into a report
 * with two bound queries. The constructor lays its own rows into the grid of the base class, which
 * also supplies the code field, the period check and the confirm button. confirmarClick reads the
 * widgets into one FiltroCheques that both queries share. The centring helper is a free function,
 * open to other windows.
 */
#include "receivables/uFrmRelatorioCheque.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/RelatoriosCheques.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioCheque* FrmRelatorioCheque = nullptr;

// Moves the MDI frame when the window sits in one, since moving the inner widget would shift it
// inside its frame; otherwise the window itself moves on its screen. With an area 1000 wide and a
// frame 600 wide the offset is 200; with an area 500 wide it would be -50 and is raised to 0, so
// the top left corner stays in view. Without a valid area nothing moves.
void CentraJanelaRelatorio(QWidget* janela) {
    QWidget* quadro = janela;
    QRect area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) {
        quadro = sub;
        if (sub->mdiArea())
            area = sub->mdiArea()->viewport()->rect();
    } else if (janela->screen()) {
        area = janela->screen()->availableGeometry();
    }
    if (area.isValid())
        quadro->move(area.x() + qMax(0, (area.width() - quadro->width()) / 2),
                     area.y() + qMax(0, (area.height() - quadro->height()) / 2));
}

namespace {
// Button ids are the positions in itens, and confirmarClick depends on them, so the texts cannot
// be reordered on their own. itens must hold at least one text, because button 0 is checked at the
// end. The box comes back through caixa for the caller to place.
QButtonGroup* Grupo(QWidget* pai, const QString& nome, const QString& titulo, const QStringList& itens,
                    QGroupBox*& caixa) {
    caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(nome);
    auto* linha = new QHBoxLayout(caixa);
    auto* g = new QButtonGroup(pai);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixa);
        g->addButton(b, i);
        linha->addWidget(b);
    }
    g->button(0)->setChecked(true);
    return g;
}
} // namespace

TFrmRelatorioCheque::TFrmRelatorioCheque(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório de Cheques"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioCheque"));
    usaTabelaCodigo(QStringLiteral("contas"), QStringLiteral("Pesquisa De Contas"),
                    QStringLiteral("nome_conta"), {QStringLiteral("Código"), QStringLiteral("Nome")},
                    QStringLiteral("Conta"), QStringLiteral("TODAS"));
    QGroupBox *caixaBaixa = nullptr, *caixaOrdem = nullptr;
    selecionar = Grupo(this, QStringLiteral("selecionar"), QStringLiteral("Baixa?"),
                       {QStringLiteral("Todas"), QStringLiteral("Sim"), QStringLiteral("Não")}, caixaBaixa);
    ordem = Grupo(this, QStringLiteral("ordem"), QStringLiteral("Ordenar Por?"),
                  {QStringLiteral("Conta"), QStringLiteral("Cheque")}, caixaOrdem);
    grade->addWidget(caixaBaixa, kPrimeiraLinha, 0, 1, 2);
    grade->addWidget(caixaOrdem, kPrimeiraLinha, 2, 1, 2);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    grade->addWidget(new QLabel(QStringLiteral("Período De"), this), kPrimeiraLinha + 1, 0);
    grade->addWidget(de, kPrimeiraLinha + 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), kPrimeiraLinha + 1, 2);
    grade->addWidget(ate, kPrimeiraLinha + 1, 3);
    terminaTela(kPrimeiraLinha + 2);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioCheque::~TFrmRelatorioCheque() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioCheque == this)
        FrmRelatorioCheque = nullptr;
}

// The "Baixa?" choice is not reset here and survives from one showing to the next.
void TFrmRelatorioCheque::showEvent(QShowEvent* e) {
    TJanelaRelatorioReceber::showEvent(e);
    // Every time the window is shown: sorted by account, both dates today.
    ordem->button(0)->setChecked(true);
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    CentraJanelaRelatorio(this);
}

void TFrmRelatorioCheque::confirmarClick() {
    const auto p = periodo();
    if (!p)
        return;
    FiltroCheques f;
    f.de = p->de;
    f.ate = p->ate;
    f.conta = campoCodigo->Codigo();
    f.baixa = selecionar->checkedId() == 1   ? BaixaMovimento::Sim
              : selecionar->checkedId() == 2 ? BaixaMovimento::Nao
                                             : BaixaMovimento::Todas;
    // Anything but the second button, even no checked button (-1), sorts by account.
    f.ordemConta = ordem->checkedId() != 1;
    report::Report r = RelatorioCheques();
    r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De Cheques"));
    r.setParam(QStringLiteral("Pempresa"), NomeEmpresa);
    r.setParam(QStringLiteral("Pobs"), TextoPeriodoCheques(de->text(), ate->text()));
    // Both queries take the same filter, so the movements and their accounts cover the same
    // selection.
    r.bind(QStringLiteral("tabela"), ConsultaMovimentosCheque(conexao(), f));
    r.bind(QStringLiteral("Tabela2"), ConsultaContasCheque(conexao(), f));
    Executa(r);
}
