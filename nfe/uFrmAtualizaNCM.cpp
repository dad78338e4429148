/*
 * Replaces the NCM tax table from a file that is either downloaded for the issuer's state or
 * picked by the user. The button handler shows the wait label and blocks itself, then atualizaNCM
 * obtains a path, reads the file and loads it into the database while the bar advances. An empty
 * path or an unreadable table ends the update early. The program folder, the state and the file
 * dialog are public members, so the caller can replace them before the update runs.
 */
#include "nfe/uFrmAtualizaNCM.h"

#include "nfe/CamposParametrosNFE.h"
#include "nfe/TabelaNCM.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/InstalacaoFiscal.h"
#include "shell/funcoes_mensagens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tulvar;

TFrmAtualizaTabelas* FrmAtualizaTabelas = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmAtualizaTabelas::TFrmAtualizaTabelas(db::Connection& c, QWidget* parent) : QWidget(parent), c_(c) {
    setObjectName(S("FrmAtualizaTabelas"));
    setWindowTitle(S("Atualizar Tabelas do Sistema"));
    // Wide enough for its title in the main window's frame.
    setMinimumWidth(400);
    PastaPrograma = QCoreApplication::applicationDirPath();
    // A default that can be replaced from outside; the filter text is written in the
    // "label|patterns" form and converted by FiltroQt for the Qt dialog.
    EscolheArquivo = [](QWidget* pai, const QString& titulo, const QString& pasta, const QString& filtro) {
        return ui::chooseOpenFile(pai, titulo, pasta, FiltroQt(filtro));
    };
    auto* v = new QVBoxLayout(this);
    auto* tipo = new QGroupBox(S("Tipo Atualização"), this);
    tipo->setObjectName(S("TipoAtualizacao"));
    auto* th = new QHBoxLayout(tipo);
    SelecionarArquivo = new QRadioButton(S("&Selecinar Arquivo"), tipo);
    SelecionarArquivo->setObjectName(S("SelecionarArquivo"));
    Online = new QRadioButton(S("&Online"), tipo);
    Online->setObjectName(S("Online"));
    Online->setChecked(true);
    th->addWidget(SelecionarArquivo);
    th->addWidget(Online);
    v->addWidget(tipo);

    auto* ncm = new QGroupBox(S("Tabela NCM"), this);
    ncm->setObjectName(S("GrupoTabelaNCM"));
    auto* g = new QGridLayout(ncm);
    ProgressBar1 = new QProgressBar(ncm);
    ProgressBar1->setObjectName(S("ProgressBar1"));
    ProgressBar1->setValue(0);
    LblAguarde = new QLabel(S("AGUARDE..."), ncm);
    LblAguarde->setObjectName(S("LblAguarde"));
    LblAguarde->hide();
    BtnAtualizaNCM = new QPushButton(S("&Atualizar"), ncm);
    BtnAtualizaNCM->setObjectName(S("BtnAtualizaNCM"));
    g->addWidget(ProgressBar1, 0, 0, 1, 2);
    g->addWidget(LblAguarde, 1, 0);
    g->addWidget(BtnAtualizaNCM, 1, 1);
    v->addWidget(ncm);

    // The genre table has no update of its own: its button stays off.
    auto* generos = new QGroupBox(S("Tabela Generos"), this);
    generos->setObjectName(S("GrupoTabelaGeneros"));
    auto* gh = new QHBoxLayout(generos);
    BtnAtualizaGenero = new QPushButton(S("Atualizar"), generos);
    BtnAtualizaGenero->setObjectName(S("BtnAtualizaGenero"));
    BtnAtualizaGenero->setEnabled(false);
    gh->addStretch();
    gh->addWidget(BtnAtualizaGenero);
    v->addWidget(generos);

    ui::connectGuarded(BtnAtualizaNCM, &QPushButton::clicked, this, [this] { BtnAtualizaNCMClick(); });
}

TFrmAtualizaTabelas::~TFrmAtualizaTabelas() {
    ui::markClosing(this);
    if (FrmAtualizaTabelas == this)
        FrmAtualizaTabelas = nullptr;
}

void TFrmAtualizaTabelas::BtnAtualizaNCMClick() {
    LblAguarde->show();
    BtnAtualizaNCM->setEnabled(false);
    // Lets the label and the disabled button be painted before the long work holds up the event
    // loop. User input is left out, so no click or key is handled in the middle.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The destructor puts the label and button back on every way out of atualizaNCM, including an
    // early return or an exception.
    struct Restaura {
        TFrmAtualizaTabelas& t;
        ~Restaura() {
            t.LblAguarde->hide();
            t.BtnAtualizaNCM->setEnabled(true);
        }
    } restaura{*this};
    atualizaNCM();
}

// The state's file downloaded beside the program, or nothing: an unlisted state has no file and
// ends the update without a word; a failed download says so.
QString TFrmAtualizaTabelas::ArquivoOnline() {
    const QString destino = QDir(PastaPrograma).filePath(S("tabelancm.csv"));
    // Removed before anything else, so that an earlier edition is not left there to pass for a new
    // download when this one fails.
    QFile::remove(destino);
    // UFEmitente may not have been set, and calling an empty std::function throws; an empty state
    // is used instead.
    const QString uf = UFEmitente ? UFEmitente().trimmed() : QString();
    if (!nfe::UFComTabelaNCM(uf))
        return {};
    const TInstalacaoFiscal instalacao = LeInstalacaoFiscal(PastaPrograma);
    if (!nfe::BaixaTabelaNCM(instalacao.EnderecoTabelaNcm, uf, destino, instalacao.RaizesTabelaNcm)) {
        Alerta(S("Não Foi Possivel Fazer o download do novo arquivo, tente novamente mais tarde!"));
        return {};
    }
    return destino;
}

void TFrmAtualizaTabelas::atualizaNCM() {
    QString arquivo;
    if (Online->isChecked())
        arquivo = ArquivoOnline();
    else
        arquivo = EscolheArquivo(this, S("Selecione o Arquivo"), PastaPrograma,
                                 S("Arquivos De Excel (*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv"));
    // Covers a cancelled dialog as well as an online update that got no file; ArquivoOnline has
    // already alerted the user if the download failed.
    if (arquivo.isEmpty())
        return;
    const auto tabela = nfe::LeArquivoTabelaIBPT(arquivo);
    if (!tabela)
        return;
    // The bar counts items: with 10000 in the table, a report of 2500 from the load shows a
    // quarter.
    ProgressBar1->setMaximum(int(tabela->itens.size()));
    ProgressBar1->setValue(0);
    try {
        nfe::CarregaTabelaNCM(c_, *tabela, [this](int feitas) {
            ProgressBar1->setValue(feitas);
            // The load runs on the interface thread, so the bar is repainted from here. Input
            // stays excluded, which keeps Escape from closing the window during the load.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const db::Error& e) {
        // The server's own text is preferred, with the general message used when there is none.
        // Returning here skips the success notice; exceptions of other types go on to the guarded
        // caller.
        Erro(S("Erro ao Importar") + (e.serverMessage().isEmpty() ? e.message() : e.serverMessage()));
        return;
    }
    Aviso(S("Tabela Atualizada com Sucesso"));
}

void TFrmAtualizaTabelas::keyPressEvent(QKeyEvent* e) {
    // Key events do not pass through connectGuarded, so the handler is wrapped here instead.
    ui::guarded([&] {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(e);
    });
}
