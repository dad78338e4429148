/*
 * Shows a customer's address on a local map page opened in the desktop's browser. The first show
 * fills the boxes from the address given at construction and locates it at once; after that the
 * button repeats the search with whatever the boxes hold. Each search builds the page's URL,
 * checks that the file exists and asks the browser to open it. The outcome appears in the second
 * status panel and, in more detail, in the window's text area.
 */
#include "parties/uFrmGoogleMaps.h"

#include "parties/MapaCliente.h"
#include "platform/ui/Guard.h"
#include "shell/ContatoSuporte.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using tulvar::ui::connectGuarded;

TfrmGoogleMaps* frmGoogleMaps = nullptr;

TfrmGoogleMaps::TfrmGoogleMaps(Endereco endereco, QWidget* parent)
    : TJanelaNavegador(parent, QStringLiteral("Pesquisa De Mapas"), QString()),
      endereco_(std::move(endereco)) {
    setObjectName(QStringLiteral("frmGoogleMaps"));
    // Lifts any size limits set by the base window, so this one can be resized freely.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* caixas = new QGridLayout;
    // Puts the label in row 0 and its box in row 1 of the given column; the buttons added later
    // use row 1 too, so they line up with the boxes. The buddy ties the label to its box.
    const auto caixa = [&](const char* nome, const QString& rotulo, int coluna) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(e);
        caixas->addWidget(l, 0, coluna);
        caixas->addWidget(e, 1, coluna);
        return e;
    };
    EditCidade = caixa("EditCidade", QStringLiteral("Cidade"), 0);
    EditUF = caixa("EditUF", QStringLiteral("Estado"), 1);
    EditUF->setMaximumWidth(60);
    EditRua = caixa("EditRua", QStringLiteral("Rua"), 2);
    caixas->setColumnStretch(0, 2);
    caixas->setColumnStretch(2, 3);
    btnLocalizar = new QPushButton(QStringLiteral("Localizar Endereço"), this);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnSalvar = new QPushButton(QStringLiteral("Salvar Mapa"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setEnabled(false);
    btnSalvar->setToolTip(
        QStringLiteral("O mapa é mostrado pelo navegador; salve-o pelo próprio navegador."));
    caixas->addWidget(btnLocalizar, 1, 3);
    caixas->addWidget(btnSalvar, 1, 4);
    // Index 0 places the boxes above what the base window has already laid out; the status bar is
    // appended and so ends up below.
    layout_->insertLayout(0, caixas);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Painel0 = new QLabel(this);
    Painel0->setObjectName(QStringLiteral("Painel0"));
    Painel1 = new QLabel(this);
    Painel1->setObjectName(QStringLiteral("Painel1"));
    StatusBar1->addWidget(Painel0, 1);
    StatusBar1->addWidget(Painel1, 1);
    layout_->addWidget(StatusBar1);
    connectGuarded(btnLocalizar, &QPushButton::clicked, this, &TfrmGoogleMaps::btnLocalizarClick);
}

TfrmGoogleMaps::~TfrmGoogleMaps() {
    tulvar::ui::markClosing(this);
    // Another window may have taken the global by now, so it is reset only if it still refers to
    // this one.
    if (frmGoogleMaps == this)
        frmGoogleMaps = nullptr;
}

void TfrmGoogleMaps::showEvent(QShowEvent* e) {
    TJanelaNavegador::showEvent(e);
    tulvar::ui::guarded([&] {
        // The customer's address once; a window brought forward keeps what it shows.
        if (mostrado_)
            return;
        // Set before the search, so a failure during it doesn't make the next show overwrite what
        // the user typed.
        mostrado_ = true;
        EditCidade->setText(endereco_.cidade);
        EditUF->setText(endereco_.uf);
        EditRua->setText(RuaMapa(endereco_.endereco, endereco_.numero));
        btnLocalizarClick();
    });
}

void TfrmGoogleMaps::btnLocalizarClick() {
    const QString texto = TextoEnderecoMapa(EditCidade->text(), EditUF->text(), EditRua->text());
    // Stored before the checks below, so Pagina() returns this URL even when the file is missing
    // or the browser doesn't open.
    pagina_ = UrlMapa(QCoreApplication::applicationDirPath(), texto);
    Painel0->setText(windowTitle());
    Painel1->setText(QStringLiteral("Carregando..."));
    // toLocalFile() keeps just the path, so a query in the URL doesn't disturb the test for the
    // file.
    if (!QFileInfo::exists(pagina_.toLocalFile())) {
        Painel1->setText(QStringLiteral("Página do mapa não encontrada"));
        navegador->setText(QStringLiteral("A página do mapa não está instalada ao lado do programa:\n") +
                           QDir::toNativeSeparators(pagina_.toLocalFile()));
        return;
    }
    if (!AbrePaginaLocal(pagina_)) {
        Painel1->setText(QStringLiteral("Não foi possível abrir o navegador"));
        navegador->setText(QStringLiteral("O navegador do computador não abriu o mapa:\n") +
                           pagina_.toString());
        return;
    }
    Painel1->setText(QStringLiteral("Concluido"));
    // Built from the boxes, not from endereco_, so it names the address actually searched, in the
    // form "Rua - Cidade/UF".
    navegador->setText(QStringLiteral("O mapa foi aberto no navegador:\n") + EditRua->text() + u" - " +
                       EditCidade->text() + u'/' + EditUF->text());
}
