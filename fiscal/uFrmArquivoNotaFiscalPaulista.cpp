/*
 * Collects a period, a kind of document and a folder, and has GeraArquivoNFP write the file from
 * them. Showing the window reads the company's CNPJ, confirming checks the input and runs the
 * generation under a progress bar, and closing stores the folder for the next time. Problems found
 * in the run are reported after it, before the closing message.
 */
#include "fiscal/uFrmArquivoNotaFiscalPaulista.h"

#include "fiscal/ArquivoNFP.h"
#include "fiscal/TelaArquivoTexto.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmPesquisaComum.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tulvar;
using namespace textofiscal;

TFrmArquivoNotaFiscalPaulista* FrmArquivoNotaFiscalPaulista = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmArquivoNotaFiscalPaulista::TFrmArquivoNotaFiscalPaulista(QWidget* parent, db::Connection* conexao,
                                                             std::function<QString()> cnpjEmpresa)
    : TJanelaCatalogo(S("Arquivo Nota Fiscal Paulista"), parent, conexao),
      cnpjEmpresa_(std::move(cnpjEmpresa)) {
    setObjectName(S("FrmArquivoNotaFiscalPaulista"));
    auto* g = new QGridLayout(this);
    DataIni = CampoDataArquivo(this, S("DataIni"));
    DataFim = CampoDataArquivo(this, S("DataFim"));
    g->addWidget(new QLabel(S("De"), this), 0, 0);
    g->addWidget(DataIni, 0, 1);
    g->addWidget(new QLabel(S("Até"), this), 0, 2);
    g->addWidget(DataFim, 0, 3);
    auto* opcoes = new QGroupBox(S("Opções"), this);
    opcoes->setObjectName(S("Opcoes"));
    auto* h = new QHBoxLayout(opcoes);
    Incluidas = new QRadioButton(S("&Incluidas"), opcoes);
    Alteradas = new QRadioButton(S("A&lteradas"), opcoes);
    Excluidas = new QRadioButton(S("&Excluidas"), opcoes);
    Incluidas->setObjectName(S("Incluidas"));
    Alteradas->setObjectName(S("Alteradas"));
    Excluidas->setObjectName(S("Excluidas"));
    // The three buttons share the group box as parent, which makes them exclude one another;
    // checking one below means a choice exists from the start.
    for (QRadioButton* r : {Incluidas, Alteradas, Excluidas})
        h->addWidget(r);
    Incluidas->setChecked(true);
    g->addWidget(opcoes, 1, 0, 1, 4);
    g->addWidget(new QLabel(S("Caminho"), this), 2, 0);
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(S("NomeArq"));
    // Read-only and out of the focus order, so the folder comes from the stored value or from the
    // Caminho button. That is why a folder error puts the focus on the button.
    NomeArq->setReadOnly(true);
    NomeArq->setFocusPolicy(Qt::NoFocus);
    Caminho = new QPushButton(S("..."), this);
    Caminho->setObjectName(S("Caminho"));
    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(NomeArq, 1);
    linhaCaminho->addWidget(Caminho);
    g->addLayout(linhaCaminho, 2, 1, 1, 3);
    g->addWidget(new QLabel(S("Progresso"), this), 3, 0);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(S("Progresso"));
    Progresso->setValue(0);
    g->addWidget(Progresso, 3, 1, 1, 3);
    // The call fills confirmar and cancelar, which are null until here; naming or connecting them
    // must come later.
    g->addLayout(botoesConfirmaCancela(confirmar, cancelar), 4, 0, 1, 4);
    confirmar->setObjectName(S("confirmar"));
    cancelar->setObjectName(S("cancelar"));
    setMinimumWidth(520);

    PS_NFP = ArmazemArquivoTexto(this);
    // The same pair of keys is written in closeEvent. Changing it in one place alone would lose
    // the remembered folder.
    NomeArq->setText(PS_NFP->Value(S("NomeArq"), S("Text")));
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    ui::connectGuarded(Caminho, &QPushButton::clicked, this, [this] { CaminhoClick(); });
    instalaTeclas();
}

TFrmArquivoNotaFiscalPaulista::~TFrmArquivoNotaFiscalPaulista() {
    ui::markClosing(this);
    if (FrmArquivoNotaFiscalPaulista == this)
        FrmArquivoNotaFiscalPaulista = nullptr;
}

void TFrmArquivoNotaFiscalPaulista::showEvent(QShowEvent* e) {
    // Read at each show, so a CNPJ changed in the settings while the window was hidden is picked
    // up before the next run.
    ui::guarded(this, [this] { DadosEmpresa(); });
    TJanelaCatalogo::showEvent(e);
}

void TFrmArquivoNotaFiscalPaulista::closeEvent(QCloseEvent* e) {
    ui::guarded(this, [this] { PS_NFP->StoreValues({{S("NomeArq"), S("Text"), NomeArq->text()}}); });
    TJanelaCatalogo::closeEvent(e);
}

void TFrmArquivoNotaFiscalPaulista::DadosEmpresa() {
    // Without a provider the CNPJ is empty; calling an empty std::function would throw.
    strCnpj_ = cnpjEmpresa_ ? cnpjEmpresa_() : QString();
}

void TFrmArquivoNotaFiscalPaulista::CaminhoClick() {
    EscolhePastaArquivo(this, NomeArq);
}

void TFrmArquivoNotaFiscalPaulista::confirmarClick() {
    const auto ini = DataDoCampo(DataIni);
    const auto fim = DataDoCampo(DataFim);
    // The folder is looked at once the period has passed, so the user gets one message at a time,
    // with the focus on the field it is about.
    auto falha = ChecaPeriodo(ini, fim);
    if (!falha)
        falha = ChecaPasta(NomeArq->text());
    if (falha) {
        Alerta(falha->mensagem);
        (falha->foco == TCampoArquivo::DataIni   ? static_cast<QWidget*>(DataIni)
         : falha->foco == TCampoArquivo::DataFim ? static_cast<QWidget*>(DataFim)
                                                 : static_cast<QWidget*>(Caminho))
            ->setFocus();
        return;
    }
    TOpcoesNFP o;
    // Incluidas is the fallback: it applies when neither of the other two is checked.
    o.opcao = Excluidas->isChecked()   ? TOpcaoNFP::Excluidas
              : Alteradas->isChecked() ? TOpcaoNFP::Alteradas
                                       : TOpcaoNFP::Incluidas;
    // Dereferencing both dates relies on ChecaPeriodo having returned a failure for a missing one.
    o.dataIni = *ini;
    o.dataFim = *fim;
    o.pasta = PastaComSeparador(NomeArq->text());
    o.cnpjEmpresa = strCnpj_;
    Progresso->setValue(0);
    // Declared outside the block so that the result outlives it: the button is enabled again at
    // the closing brace, before the messages appear.
    TResultadoNFP r;
    {
        // The bar repaints between notes: a second press would start a second run over the first.
        confirmar->setEnabled(false);
        // The destructor enables the button on every way out of the block. If GeraArquivoNFP
        // throws, the exception still leaves the method, but the window stays usable for another
        // try.
        struct TDevolve {
            QPushButton* b;
            ~TDevolve() { b->setEnabled(true); }
        } devolve{confirmar};
        r = GeraArquivoNFP(conexao(), o, ProgressoNaBarra(Progresso));
    }
    // Comes before the final message, so the user learns of problem notes first; they do not stop
    // the run from ending as generated.
    InformaProblemas(r.problemas, QDir::currentPath(), Clock::now());
    Aviso(S("Arquivo gerado !"));
}
