/*
 * Declares a catalogue window with three pages, each built by its own private function: sending
 * products, receiving them, and the report. Its widgets and models are public, so code outside the
 * class can fill a box or read a grid directly. Dialogs, folder opening and report runs go through
 * std::function members, which can be replaced without touching the handlers.
 */
#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "platform/report/Report.h"
#include "stock/RelatorioTransfere.h"
#include "stock/TransfereProdutos.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

// What the screen asks of the desktop: the file dialogs and the file browser. Tests answer them.
struct TDesktopTransfere {
    // Calling an unset member throws std::bad_function_call, so whoever replaces the struct has to
    // fill each function that the exercised path reaches.
    std::function<QString(QWidget*)> salvar; // empty: cancelled
    std::function<QString(QWidget*)> abrir;
    std::function<void(const QString& pasta)> abrePasta;
};

// "Transferencia de Produtos": goods sent to another store of the owner by a file, goods received
// from one, and the history of both.
class TFrmTransfereProdutos : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmTransfereProdutos(QWidget* parent, tulvar::db::Connection* conexao, QString cgcEmpresa);
    ~TFrmTransfereProdutos() override;

    // These raw pointers start null, so a use before the pages are built hits a null pointer, not
    // a stray address.
    QTabWidget* Paginas = nullptr;
    // Exportar
    QLineEdit* ChavePesquisa = nullptr;
    QPushButton* BotaoPesquisa = nullptr;
    QTableView* GridProdutos = nullptr;
    QStandardItemModel* Produtos = nullptr;
    QPushButton* AdicionaLista = nullptr;
    QTableView* GridLista = nullptr;
    QStandardItemModel* ControlaProdutos = nullptr;
    QPushButton* RemoveLista = nullptr;
    QPushButton* LimpaLista = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* imprime_exporta = nullptr;
    QLineEdit* Caminho = nullptr;
    QProgressBar* ProgressoExporta = nullptr;
    // Importar
    QPushButton* cxButton2 = nullptr;
    QLineEdit* CaminhoImporta = nullptr;
    QTableView* GridImporta = nullptr;
    QStandardItemModel* Controla_importa = nullptr;
    QPushButton* cxButton3 = nullptr;
    QPushButton* imprime_importa = nullptr;
    QProgressBar* ProgressoImporta = nullptr;
    // Relatório
    QLineEdit* DataDe = nullptr;
    QLineEdit* DataAte = nullptr;
    QComboBox* Tipo = nullptr;
    QPushButton* cxButton4 = nullptr;

    TDesktopTransfere Desktop;
    std::function<void(tulvar::report::Report&)> Executa;

    void ChavePesquisaPropertiesButtonClick();
    void AdicionaListaClick();
    void RemoveListaClick();
    void LimpaListaClick();
    void cxButton1Click();
    void imprime_exportaClick();
    void cxButton2Click();
    void cxButton3Click();
    void cxGridDBTableView2codigo_corretoPropertiesButtonClick();
    void imprime_importaClick();
    void cxButton4Click();

protected:
    bool enterAvanca(QWidget* w) const override;
    // Sees events only of objects it was installed on; returning true keeps the event from
    // reaching the object.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* paginaExporta();
    QWidget* paginaImporta();
    QWidget* paginaRelatorio();
    void qtdEditada(int linha);
    void codigoCorretoEditado(int linha);
    void defineProprio(int linha, const std::optional<tulvar::estoque::TProdutoProprio>& p);
    // Both lists are returned by value, so later edits in the grid do not change a list already
    // taken.
    QList<tulvar::estoque::TLinhaTransfere> linhasExporta() const;
    QList<tulvar::estoque::TLinhaImporta> linhasImporta() const;
    void imprime(const QList<tulvar::estoque::TLinhaLista>& linhas);
    // Only declared here, so its members can change without recompiling the files that include
    // this header.
    struct TOcupado;

    QString cgc_;
    bool preenchendo_ = false;
};

extern TFrmTransfereProdutos* FrmTransfereProdutos;
