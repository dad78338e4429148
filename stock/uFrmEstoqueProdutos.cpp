/*
 * Saves today's product stock as a dated snapshot and writes a saved snapshot into a spreadsheet.
 * Both jobs run on the window's own thread: they report to `avanca`, which moves the bar and lets
 * the window paint, while a `TOcupado` on the stack keeps the controls disabled. The list of dates
 * is reloaded after a save. The export takes its date from the text of the selected list item, so
 * what `Carregadatas` writes must stay readable by `DataEscolhida`.
 */
#include "stock/uFrmEstoqueProdutos.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "stock/InventarioPeriodico.h"
#include "stock/PlanilhaColunas.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using namespace tulvar;

TFrmEstoqueProdutos* FrmEstoqueProdutos = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// While one operation runs its button reads `aguarde`, and neither button nor the list takes a
// click; every way out gives the button its `depois` text back.
class TOcupado {
public:
    TOcupado(TFrmEstoqueProdutos& f, QPushButton* botao, const QString& aguarde, QString depois)
        : f_(f), botao_(botao), depois_(std::move(depois)) {
        for (QWidget* w : widgets())
            w->setEnabled(false);
        botao_->setText(aguarde);
    }
    ~TOcupado() {
        for (QWidget* w : widgets())
            w->setEnabled(true);
        botao_->setText(depois_);
    }
    // A copy's destructor would enable the controls again while the operation is still running.
    TOcupado(const TOcupado&) = delete;
    TOcupado& operator=(const TOcupado&) = delete;

private:
    // Read through the window reference at each use, so the object must not outlive the window;
    // both uses are locals of the window's own methods.
    QList<QWidget*> widgets() const { return {f_.cxButton1, f_.cxButton2, f_.data_atual}; }
    TFrmEstoqueProdutos& f_;
    QPushButton* botao_;
    QString depois_;
};

} // namespace

TFrmEstoqueProdutos::TFrmEstoqueProdutos(QWidget* parent, db::Connection* conexao)
    : TJanelaCatalogo(S("Salva Estoque Atual Produtos"), parent, conexao) {
    setObjectName(S("FrmEstoqueProdutos"));
    auto* g = new QGridLayout(this);
    Explicacao = new QLabel(S("Para Gerar o Inventário é necessário primeiro salvar os produtos,  para cada "
                              "data gerada é possivel gerar o inventário com os produtos cadastrados até "
                              "aquele momento."),
                            this);
    Explicacao->setObjectName(S("Explicacao"));
    Explicacao->setWordWrap(true);
    g->addWidget(Explicacao, 0, 0, 1, 2);
    g->addWidget(new QLabel(S("Datas Salvas"), this), 1, 1);
    data_atual = new QListWidget(this);
    data_atual->setObjectName(S("data_atual"));
    g->addWidget(data_atual, 2, 1, 3, 1);
    cxButton1 = new QPushButton(S("Salvar Todos Produtos"), this);
    cxButton1->setObjectName(S("cxButton1"));
    cxButton2 = new QPushButton(S("GERAR"), this);
    cxButton2->setObjectName(S("cxButton2"));
    g->addWidget(cxButton1, 2, 0);
    g->addWidget(cxButton2, 3, 0);
    // "Aguarde..." and "Gerando..." are shorter than the captions: the column keeps its width
    for (QPushButton* b : {cxButton1, cxButton2})
        b->setMinimumWidth(cxButton1->sizeHint().width());
    g->setColumnStretch(1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(S("ProgressBar1"));
    ProgressBar1->setValue(0);
    g->addWidget(ProgressBar1, 5, 0, 1, 2);
    Texto = new QLabel(this);
    Texto->setObjectName(S("Texto"));
    Contador = new QLabel(this);
    Contador->setObjectName(S("Contador"));
    Contador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // a row of their own: their texts do not move the columns above
    auto* linha = new QHBoxLayout;
    linha->addWidget(Texto, 1);
    linha->addWidget(Contador);
    g->addLayout(linha, 6, 0, 1, 2);
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    Carregadatas();
    instalaTeclas();
    resize(520, 300);
    setFixedSize(size());
}

TFrmEstoqueProdutos::~TFrmEstoqueProdutos() {
    ui::markClosing(this);
    // Cleared only when it points at this window, so destroying another instance leaves the
    // pointer to the live one alone.
    if (FrmEstoqueProdutos == this)
        FrmEstoqueProdutos = nullptr;
}

// Rebuilds the list from the database and selects the first row, so an export can follow without a
// click. With no saved date nothing is selected and `DataEscolhida` returns empty.
void TFrmEstoqueProdutos::Carregadatas() {
    data_atual->clear();
    for (const QDate& d : estoque::DatasInventario(conexao()))
        data_atual->addItem(formatDate(d));
    if (data_atual->count() > 0)
        data_atual->setCurrentRow(0);
}

std::optional<QDate> TFrmEstoqueProdutos::DataEscolhida() const {
    const QListWidgetItem* i = data_atual->currentItem();
    // An item can remain current after it was deselected, so being current is not enough to count
    // as chosen.
    if (!i || !i->isSelected())
        return std::nullopt;
    return parseScreenDate(i->text());
}

void TFrmEstoqueProdutos::avanca(int feitos, int total) {
    // A range of 0 to 0 would turn the bar into Qt's endless busy indicator. With total 0 the
    // range becomes 0 to 1 and the bar stays empty; 250 of 1000 shows a quarter and "250 De 1000".
    ProgressBar1->setRange(0, std::max(total, 1));
    ProgressBar1->setValue(feitos);
    Contador->setText(QString::number(feitos) + S(" De ") + QString::number(total));
    // the window paints between batches; the clerk's clicks wait (the buttons are disabled)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmEstoqueProdutos::cxButton1Click() {
    // Made before the question, so answering no also passes through the destructor, which enables
    // the controls again.
    TOcupado ocupado(*this, cxButton1, S("Aguarde..."), S("Salvar Todos Produtos"));
    // Read once: the check and the save must use the same day even if midnight passes while the
    // question is open.
    const QDate hoje = Clock::today();
    if (estoque::InventarioExiste(conexao(), hoje) &&
        !Pergunta(S("Inventário já Gerado para data Selecionada\r\nDeseja Substituí-lo?")))
        return;
    Texto->setText(S("Salvando Dados Da Tabela Produtos"));
    estoque::SalvaInventario(conexao(), hoje, [this](int feitos, int total) { avanca(feitos, total); });
    Alerta(S("Processo Concluido Com Sucesso!"));
    // Reached only when the save did not throw; brings a new date into the list.
    Carregadatas();
}

void TFrmEstoqueProdutos::cxButton2Click() {
    const auto data = DataEscolhida();
    if (!data) {
        Alerta(S("Nenhuma Data Selecionada para gerar o Arquivo"));
        data_atual->setFocus();
        return;
    }
    // Made only after the date check, because a disabled list could not take the focus given to it
    // above.
    TOcupado ocupado(*this, cxButton2, S("Gerando..."), S("Gerar"));
    Texto->clear();
    const db::Result tabela = estoque::LeInventario(conexao(), *data);
    const QString arquivo = estoque::ArquivoInventario();
    estoque::GravaPlanilhaInventario(tabela, arquivo,
                                     [this, n = tabela.rows()](int feitas) { avanca(feitas, n); });
    // Opened only after the write returned, since an exception above skips this line.
    estoque::AbrePlanilha(arquivo);
}
