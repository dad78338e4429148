/*
 * Loads a bank's listing of paid boletos into the database and shows the stored lines not yet
 * checked in an editable grid. The constructor builds the widgets and ends in FormCreate, which
 * fills the grid. An import takes the path from the text field, reads the file, asks before
 * repeating payments already stored, stores the listing and calls FormCreate again so the new
 * lines appear. The connection is kept by reference and has to outlive the window.
 */
#include "payables/uFrmImportaArqBoletos.h"

#include "payables/ImportacaoBoletos.h"
#include "payables/ModeloGradeImediata.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::payables;

TFrmImportaArqBoletos* FrmImportaArqBoletos = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The row key, codigo, is not among these columns; FormCreate hands it to the model separately.
const QList<TColunaGrade> kColunas = {
    {"codigo_cliente", "Código", TTipoCelula::Inteiro, true, 9},
    {"nome_cliente", "Cliente", TTipoCelula::Texto, true, 100},
    {"data_emissao", "Emissão", TTipoCelula::Data, true},
    {"valor", "Valor", TTipoCelula::Valor, true},
    {"data_pagamento", "Data de Pagamento", TTipoCelula::Data, true},
    {"valor_pago", "Valor Pago", TTipoCelula::Valor, true},
    {"conferido", "Conferido", TTipoCelula::Marca, true},
};

} // namespace

TFrmImportaArqBoletos::TFrmImportaArqBoletos(db::Connection& conexao, QWidget* parent)
    : QWidget(parent), conexao_(conexao) {
    setObjectName(S("FrmImportaArqBoletos"));
    setWindowTitle(S("Importação de Arquivo de Boletos"));
    // Wide enough for the grid's seven columns.
    setMinimumSize(880, 460);
    // Default chooser, held in a member so it can be replaced. An empty result counts as no choice
    // and leaves the path field as it was.
    EscolheArquivo = [](QWidget* pai) {
        return ui::chooseOpenFile(pai, S("Escolha o Arquivo"), QString(), S("Todos os arquivos (*)"));
    };
    auto* g = new QGridLayout(this);
    auto* titulo = new QLabel(S("Importação de Boletos Pagos para Conferência"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    g->addWidget(titulo, 0, 0, 1, 4);

    grade = new QTableView(this);
    grade->setObjectName(S("grade"));
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(grade, 1, 0, 1, 4);

    auto* lblArquivo = new QLabel(S("Escolha o Arquivo"), this);
    arquivo = new QLineEdit(this);
    arquivo->setObjectName(S("arquivo"));
    lblArquivo->setBuddy(arquivo);
    btnArquivo = new QPushButton(this);
    btnArquivo->setObjectName(S("btnArquivo"));
    btnArquivo->setText(S("..."));
    btnArquivo->setFixedWidth(32);
    btnImportar = new QPushButton(S("Importar"), this);
    btnImportar->setObjectName(S("btnImportar"));
    g->addWidget(lblArquivo, 2, 0, 1, 4);
    g->addWidget(arquivo, 3, 0, 1, 2);
    g->addWidget(btnArquivo, 3, 2);
    g->addWidget(btnImportar, 3, 3);
    progresso = new QProgressBar(this);
    progresso->setObjectName(S("progresso"));
    progresso->setValue(0);
    g->addWidget(progresso, 4, 0, 1, 4);

    ui::connectGuarded(btnArquivo, &QPushButton::clicked, this, [this] { arquivoPropertiesButtonClick(); });
    ui::connectGuarded(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    // Comes last because FormCreate attaches the model to grade, which must exist by then.
    FormCreate();
}

TFrmImportaArqBoletos::~TFrmImportaArqBoletos() {
    ui::markClosing(this);
    // Another instance may be the registered one; its pointer must survive the end of this window.
    if (FrmImportaArqBoletos == this)
        FrmImportaArqBoletos = nullptr;
}

// The first call creates the model, owned by this widget; later calls just run the query again,
// and lines ticked since the last load then drop out of the grid.
void TFrmImportaArqBoletos::FormCreate() {
    if (!modelo_) {
        modelo_ = new TModeloGradeImediata(conexao_, S("importacao_boletos"), S("codigo"), kColunas, this);
        grade->setModel(modelo_);
    }
    modelo_->carrega(S("select * from IMPORTACAO_BOLETOS where conferido = false order by codigo"));
    grade->resizeColumnsToContents();
}

void TFrmImportaArqBoletos::arquivoPropertiesButtonClick() {
    const QString escolhido = EscolheArquivo(this);
    if (!escolhido.isEmpty())
        arquivo->setText(escolhido);
}

void TFrmImportaArqBoletos::btnImportarClick() {
    const QString caminho = arquivo->text().trimmed();
    if (caminho.isEmpty()) {
        Alerta(S("Selecione o arquivo que deseja importar!"));
        arquivo->setFocus();
        return;
    }
    // isFile is also false for a folder, so a directory path gets the same message as a missing
    // file.
    if (!QFileInfo(caminho).isFile()) {
        Alerta(S("Arquivo não encontrado no caminho especificado!"));
        return;
    }
    const TListagemBoletos listagem = LeArquivoListagemBoletos(caminho);
    // Asked before anything is stored, so a refusal leaves the database untouched. With 3 of 10
    // payments known the text reads "3 dos 10"; accepting passes on the whole listing, those 3
    // included.
    if (const int ja = PagamentosJaImportados(conexao_, listagem);
        ja > 0 && !Pergunta(S("%1 dos %2 pagamentos deste arquivo já foram importados antes. Deseja importar "
                              "o arquivo assim mesmo?")
                                .arg(ja)
                                .arg(listagem.pagamentos.size())))
        return;
    progresso->setMaximum(int(listagem.pagamentos.size()));
    GravaListagemBoletos(conexao_, listagem, [this](int i) {
        progresso->setValue(i);
        // Lets the bar repaint while the loop runs. User input is held back, so a second click on
        // Importar cannot start an import inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // A warning after the fact: the listing has already been stored at this point.
    if (listagem.clienteSemCodigo)
        Alerta(S("Existe um Cliente sem Código no Arquivo"));
    QApplication::beep();
    Aviso(S("Arquivo importado êxito"));
    progresso->setValue(0);
    FormCreate();
}

void TFrmImportaArqBoletos::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(e);
    });
}
