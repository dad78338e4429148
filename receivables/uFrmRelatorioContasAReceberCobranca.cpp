/*
 * Runs the collection notice screen. The constructor builds the widgets and connects the signals
 * last, so nothing is loaded until the window is shown; the show then creates the station's work
 * table, fills it and refreshes the grid. A change of days refills the table, a search narrows
 * what the grid shows, and the two marking buttons set the ticks in bulk. Confirming reads the
 * boxes into a filter, stops with a message if no customer is ticked or nothing is overdue, and
 * otherwise queries the installments and runs the report.
 */
#include "receivables/uFrmRelatorioContasAReceberCobranca.h"

#include "parties/AtualizaContas.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "receivables/ConsultasCobranca.h"
#include "receivables/ListaCidades.h"
#include "receivables/ModeloCobranca.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::receivables;

// The constructor does not set this pointer; the destructor clears it if it still names the window
// being destroyed.
TFrmRelatorioContasAReceberCobranca* FrmRelatorioContasAReceberCobranca = nullptr;

namespace {

// A "Sim"/"Não" box, "Sim" chosen.
QButtonGroup* SimNao(QWidget* dono, QGridLayout* grade, int linha, const QString& titulo,
                     const QString& nome) {
    auto* caixa = new QGroupBox(titulo, dono);
    caixa->setObjectName(nome);
    auto* l = new QHBoxLayout(caixa);
    auto* g = new QButtonGroup(dono);
    // The ids follow the order of the texts, "Sim" 0 and "Não" 1; confirmarClick reads a choice as
    // yes by comparing checkedId() with 0.
    int id = 0;
    for (const QString& t : {QStringLiteral("Sim"), QStringLiteral("Não")}) {
        auto* b = new QRadioButton(t, caixa);
        g->addButton(b, id++);
        l->addWidget(b);
    }
    g->button(0)->setChecked(true);
    grade->addWidget(caixa, linha, 0, 1, 4);
    return g;
}

// Fills a box from the first column of a result. The empty first entry stands for no choice and
// reaches the filter as an empty text; blank rows are skipped so that they add no second empty
// entry. Trimming serves only that test: rows "" and "Centro " give the entries "" and "Centro ",
// the latter with its space.
QComboBox* Lista(QWidget* dono, const QString& nome, const db::Result& r) {
    auto* c = new QComboBox(dono);
    c->setObjectName(nome);
    c->addItem(QString());
    for (int i = 0; i < r.rows(); ++i)
        if (!r.text(i, 0).trimmed().isEmpty())
            c->addItem(r.text(i, 0));
    return c;
}

} // namespace

TFrmRelatorioContasAReceberCobranca::TFrmRelatorioContasAReceberCobranca(QWidget* parent,
                                                                         db::Connection* conexao, int estacao)
    : TJanelaRelatorio(QStringLiteral("Relatório Cobrança Contas a Receber"), parent, conexao),
      estacao_(estacao) {
    setObjectName(QStringLiteral("FrmRelatorioContasAReceberCobranca"));
    auto* grade = new QGridLayout(this);
    // Next free grid row. Each block takes it with linha++; where several widgets share a row,
    // only the last one advances it.
    int linha = 0;
    auto* titulo = new QLabel(QStringLiteral("Relatório de Cobrança"), this);
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    grade->addWidget(titulo, linha++, 0, 1, 4);

    dias_vencido = new QSpinBox(this);
    dias_vencido->setObjectName(QStringLiteral("dias_vencido"));
    dias_vencido->setRange(0, 99999);
    // Set before valueChanged is connected, so the initial 10 does not start a load while the work
    // table may not exist yet.
    dias_vencido->setValue(10);
    auto* dias = new QHBoxLayout;
    dias->addWidget(new QLabel(QStringLiteral("Clientes com contas vencidas a mais de"), this));
    dias->addWidget(dias_vencido);
    dias->addWidget(new QLabel(QStringLiteral("Dias"), this));
    dias->addStretch();
    grade->addLayout(dias, linha++, 0, 1, 4);

    grade->addWidget(new QLabel(QStringLiteral("Pesquisa (Digite o Nome ou Código do Cliente)"), this),
                     linha++, 0, 1, 4);
    ChavePesquisa = new QLineEdit(this);
    ChavePesquisa->setObjectName(QStringLiteral("ChavePesquisa"));
    botaoPesquisa = new QPushButton(QStringLiteral("..."), this);
    botaoPesquisa->setObjectName(QStringLiteral("botaoPesquisa"));
    // A click leaves the focus where it was, so the user can go on typing in the search box.
    botaoPesquisa->setFocusPolicy(Qt::NoFocus);
    Button1 = new QPushButton(QStringLiteral("Marcar Todos"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Desmarcar Todos"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* pesquisa = new QHBoxLayout;
    pesquisa->addWidget(ChavePesquisa, 1);
    pesquisa->addWidget(botaoPesquisa);
    pesquisa->addWidget(Button1);
    pesquisa->addWidget(Button2);
    grade->addLayout(pesquisa, linha++, 0, 1, 4);

    // The constructor's parameter conexao, a pointer that may be null, hides the accessor of the
    // same name; this->conexao() reaches the accessor.
    modelo_ = new TModeloCobranca(this->conexao(), estacao_, this);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(modelo_);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setMinimumHeight(220);
    grade->addWidget(cxGrid1, linha++, 0, 1, 4);

    estado = Lista(this, QStringLiteral("estado"),
                   this->conexao().exec(
                       QStringLiteral("select distinct sigla_estado from cidades order by sigla_estado")));
    // Lets eventFilter see the focus leave this box, which is what fills the list of cities.
    estado->installEventFilter(this);
    cidade = new QComboBox(this);
    cidade->setObjectName(QStringLiteral("cidade"));
    // Starts disabled and empty, since the cities depend on the state; confirmarClick ignores the
    // city while the box is disabled.
    cidade->setEnabled(false);
    bairro =
        Lista(this, QStringLiteral("bairro"),
              this->conexao().exec(QStringLiteral("select distinct bairro from clientes order by bairro")));
    grade->addWidget(new QLabel(QStringLiteral("UF"), this), linha, 0);
    grade->addWidget(new QLabel(QStringLiteral("Cidade"), this), linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Bairro"), this), linha++, 2, 1, 2);
    grade->addWidget(estado, linha, 0);
    grade->addWidget(cidade, linha, 1);
    grade->addWidget(bairro, linha++, 2, 1, 2);

    rgFormas_exibicao = SimNao(this, grade, linha++, QStringLiteral("Exibir Telefone ?"),
                               QStringLiteral("rgFormas_exibicao"));
    ExibeJuros = SimNao(this, grade, linha++, QStringLiteral("Exibir Informações de % dos juros ?"),
                        QStringLiteral("ExibeJuros"));
    // The call supplies both buttons through its arguments, so they can be named and connected
    // only after it.
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), linha++, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    instalaTeclas();
    ChavePesquisa->installEventFilter(this);
    move(0, 0);

    // Without a main window Emitente keeps its default contents. The values are matched by
    // position, with the district before the number, so the order here must follow the fields of
    // the structure.
    if (FrmMenu) {
        const TParametros& n = FrmMenu->ParametrosNFE;
        Emitente = {n.text(QStringLiteral("emitente_nomefantasia")),
                    n.text(QStringLiteral("emitente_telefone")),
                    n.text(QStringLiteral("emitente_logradouro")),
                    n.text(QStringLiteral("emitente_bairro")),
                    n.text(QStringLiteral("emitente_numero")),
                    n.text(QStringLiteral("emitente_cidade")),
                    n.text(QStringLiteral("emitente_uf"))};
    }

    ui::connectGuarded(dias_vencido, &QSpinBox::valueChanged, this, [this] { CarregaClientes(); });
    ui::connectGuarded(ChavePesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The search box takes capitals only.
        if (t != t.toUpper()) {
            // setText moves the cursor to the end, so its place is kept and put back: "b" typed
            // between A and C gives "AbC" with the cursor at 2, then "ABC" with the cursor still
            // at 2. textEdited is not emitted by setText, so this does not call itself again.
            const int pos = ChavePesquisa->cursorPosition();
            ChavePesquisa->setText(t.toUpper());
            ChavePesquisa->setCursorPosition(pos);
        }
    });
    ui::connectGuarded(botaoPesquisa, &QPushButton::clicked, this,
                       [this] { ChavePesquisaPropertiesButtonClick(); });
    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

// The global pointer is cleared only if it names this window, so destroying a second instance
// leaves the pointer to another one intact.
TFrmRelatorioContasAReceberCobranca::~TFrmRelatorioContasAReceberCobranca() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioContasAReceberCobranca == this)
        FrmRelatorioContasAReceberCobranca = nullptr;
}

void TFrmRelatorioContasAReceberCobranca::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    // Spontaneous shows come from the window system, as when a minimized window is restored;
    // reloading on them would lose the user's ticks.
    if (e->spontaneous())
        return;
    ui::guarded([this] {
        // The table must exist before CarregaClientes fills it.
        CriaTabelaCobranca(conexao(), estacao_);
        CarregaClientes();
    });
}

// Refills the work table for the current number of days, then shows it unfiltered. The text in the
// search box stays, but it applies again only when the search is repeated.
void TFrmRelatorioContasAReceberCobranca::CarregaClientes() {
    CarregaClientesCobranca(conexao(), estacao_, dias_vencido->value(), Clock::today());
    mostra(QString());
}

void TFrmRelatorioContasAReceberCobranca::mostra(const QString& texto) {
    modelo_->pesquisa(texto);
}

void TFrmRelatorioContasAReceberCobranca::ChavePesquisaPropertiesButtonClick() {
    mostra(ChavePesquisa->text());
}

// The search text is not passed on, so the marking is not limited to the rows a search has left in
// the grid; the full list is shown afterwards to make the result visible.
void TFrmRelatorioContasAReceberCobranca::marcaTodos(bool gerar) {
    MarcaTodosCobranca(conexao(), estacao_, gerar);
    mostra(QString());
}

// Fills the city box for the state just left and sends the focus on: to the city if
// PreencheCidades returns true, otherwise straight to the district.
void TFrmRelatorioContasAReceberCobranca::estadoExit() {
    if (PreencheCidades(conexao(), estado->currentText(), cidade))
        cidade->setFocus();
    else
        bairro->setFocus();
}

// The focus event is only observed and still goes on to the base class and the box. Enter in the
// search box is consumed after running the search, so the base class does not handle it as well.
bool TFrmRelatorioContasAReceberCobranca::eventFilter(QObject* o, QEvent* e) {
    if (o == estado && e->type() == QEvent::FocusOut)
        ui::guarded([this] { estadoExit(); });
    if (o == ChavePesquisa && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            ui::guarded([this] { ChavePesquisaPropertiesButtonClick(); });
            return true;
        }
    }
    return TJanelaRelatorio::eventFilter(o, e);
}

void TFrmRelatorioContasAReceberCobranca::confirmarClick() {
    // Read once, so that the queries below work with the same day even if midnight passes during
    // the run.
    const QDate hoje = Clock::today();
    const parties::ParametrosJuros j = parties::LeParametrosJuros(conexao(), estacao_);
    FiltroCobranca f;
    f.estacao = estacao_;
    f.diasVencido = dias_vencido->value();
    f.estado = estado->currentText();
    f.cidade = cidade->isEnabled() ? cidade->currentText() : QString();
    f.bairro = bairro->currentText();
    // Whatever happens, the grid shows the whole list again.
    struct Reabre {
        TFrmRelatorioContasAReceberCobranca* t;
        // Runs on each way out, the early returns below included, which is why the object is
        // declared before the first check. A destructor is noexcept by default, so an exception
        // leaving it would end the program; hence the guarded call.
        ~Reabre() {
            ui::guarded([this] { t->mostra(QString()); });
        }
    } reabre{this};
    if (!HaClienteMarcado(conexao(), estacao_)) {
        Alerta(QStringLiteral("Selecione pelo menos um cliente para gerar o Relatório de Cobrança!"));
        return;
    }
    Tabela = ConsultaClientesCobranca(conexao(), f, hoje);
    // On this return Tabela is already empty, while tabela2 and tabela3 still hold the rows of an
    // earlier run.
    if (Tabela.rows() == 0) {
        Alerta(QStringLiteral("Nenhuma Conta em Atraso foi encontrada!"));
        return;
    }
    // Only the overdue installments take the interest parameters; those still to fall due are
    // queried without them.
    tabela2 = ConsultaVencidasCobranca(conexao(), f, j, hoje);
    tabela3 = ConsultaAVencerCobranca(conexao(), f, hoje);
    report::Report r = RelatorioCobranca();
    ParametrosCobranca(r, j, rgFormas_exibicao->checkedId() == 0, ExibeJuros->checkedId() == 0, Emitente);
    r.bind(QStringLiteral("Tabela"), Tabela);
    // Both sets of installments are joined into one data set for the report, next to the customers
    // bound as "Tabela".
    r.bind(QStringLiteral("Titulos"), TitulosCobranca(tabela2, tabela3));
    Executa(r);
}
