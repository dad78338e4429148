/*
 * Asks the head office's database on which days of a period this store's data arrived and lists
 * them. A click checks the dates, the login and the server name before connecting, reads the days
 * over a connection opened for that search, closes it and fills the grid. Each early stop tells
 * the clerk why or follows from the clerk's own answer.
 */
#include "stock/uFrmConfereTransferencias.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/BotaoOcupado.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ControlesEstoque.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace tulvar;

TFrmConfereTransferencias* FrmConfereTransferencias = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmConfereTransferencias::TFrmConfereTransferencias(QWidget* parent, db::Connection* conexao,
                                                     estoque::TContextoMatriz contexto)
    : TJanelaRelatorio(S("Datas Transferidas"), parent, conexao), contexto_(std::move(contexto)) {
    setObjectName(S("FrmConfereTransferencias"));
    auto* g = new QGridLayout(this);
    lblTitulo = TituloTela(this, S("Verificar Datas Transferidas"));
    g->addWidget(lblTitulo, 0, 0, 1, 3);

    Servidor = new QLineEdit(this);
    Servidor->setObjectName(S("Servidor"));
    Servidor->setMaxLength(100);
    auto* rotuloServidor = new QLabel(S("&Endereço do Servidor"), this);
    rotuloServidor->setBuddy(Servidor);
    g->addWidget(rotuloServidor, 1, 0, 1, 3);
    g->addWidget(Servidor, 2, 0, 1, 3);
    de = campoData(S("DataInicial"));
    ate = campoData(S("DataFinal"));
    auto* rotuloDe = new QLabel(S("Data &Inicial"), this);
    rotuloDe->setBuddy(de);
    auto* rotuloAte = new QLabel(S("Data &Final"), this);
    rotuloAte->setBuddy(ate);
    g->addWidget(rotuloDe, 3, 0);
    g->addWidget(rotuloAte, 3, 1);
    g->addWidget(de, 4, 0);
    g->addWidget(ate, 4, 1);
    Button1 = new QPushButton(S("Confere Transferencia"), this);
    Button1->setObjectName(S("Button1"));
    g->addWidget(Button1, 4, 2);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(S("lblStatus"));
    g->addWidget(lblStatus, 5, 0, 1, 3);

    Datas = new QStandardItemModel(0, 2, this);
    Datas->setHorizontalHeaderLabels({S("Data"), S("Transferido")});
    cxGrid1 = GradeLinhas(this, S("cxGrid1"), Datas);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(cxGrid1, 6, 0, 1, 3);
    g->setRowStretch(6, 1);

    // Offers the configured server; the clerk may type another, which Button1Click then asks
    // about.
    if (!contexto_.servidor.isEmpty())
        Servidor->setText(contexto_.servidor);
    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    instalaTeclas();
}

TFrmConfereTransferencias::~TFrmConfereTransferencias() {
    ui::markClosing(this);
    // Left alone when it already points to another window.
    if (FrmConfereTransferencias == this)
        FrmConfereTransferencias = nullptr;
}

bool TFrmConfereTransferencias::enterAvanca(QWidget* w) const {
    // In the list Enter does nothing of its own.
    return w != cxGrid1 && TJanelaRelatorio::enterAvanca(w);
}

void TFrmConfereTransferencias::Button1Click() {
    const std::optional<QDate> inicio = data(de), fim = data(ate);
    if (!inicio || !fim) {
        Alerta(S("Favor Preencher o Periodo da Pesquisa"));
        de->setFocus();
        return;
    }
    // Cleared before the login and the connection are tried, so a failed search does not show the
    // days of the last one.
    Datas->removeRows(0, Datas->rowCount());
    lblStatus->clear();
    // A missing callback and a callback without a login are handled alike.
    const std::optional<TAcessoMatriz> acesso = contexto_.acesso ? contexto_.acesso() : std::nullopt;
    if (!acesso) {
        Alerta(S("Acesso ao banco de dados da matriz não configurado!"));
        return;
    }
    // Trimmed here and compared below without regard to case: " Matriz " matches a configured
    // "matriz" and connects without asking.
    const QString host = Servidor->text().trimmed();
    // The installation's head-office login goes only to the configured server unless the clerk says so.
    if (host.compare(contexto_.servidor, Qt::CaseInsensitive) != 0 &&
        !Pergunta(S("Conectar ao servidor ") + host + S(" com o acesso da matriz?")))
        return;
    // Declared outside the block, so the grid and the closing notice come after the button is
    // released.
    QList<QDate> datas;
    {
        TBotaoOcupado ocupado(Button1, S("Aguarde"), S("Confere Transferencia"));
        lblStatus->setText(S("Conectando ao servidor..."));
        // Opening the connection blocks, so label and button are painted first.
        lblStatus->repaint();
        Button1->repaint();
        try {
            estoque::AbreConexaoMatriz(ConexaoRemota, host, *acesso);
        } catch (const db::Error&) {
            // Covers the opening alone; an error while reading the days leaves this method and
            // goes to the guard around the click.
            lblStatus->setText(S("Não foi possivel conectar ao Servidor remoto!"));
            return;
        }
        lblStatus->setText(S("Conectado ao servidor ") + host);
        datas = estoque::DatasTransferidas(ConexaoRemota, contexto_.cgcEmpresa, *inicio, *fim);
        ConexaoRemota.close();
    }
    // Lists just the days found: a search from the 1st to the 5th with data on the 2nd and 4th
    // gives two rows, both "SIM".
    for (const QDate& d : datas) {
        auto* dia = new QStandardItem(formatDate(d));
        auto* sim = new QStandardItem(S("SIM"));
        Datas->appendRow({dia, sim});
    }
    if (datas.isEmpty())
        Alerta(S("Nenhum Dado Exportado no periodo Selecionado! "));
}
