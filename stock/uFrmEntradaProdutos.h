#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "stock/RateioEntrada.h"

#include <QDate>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TDelegadoEntradas;
struct TCadastroEntrada;
class TModeloLinhas;
namespace tulvar::ui {
class ResultModel;
}

// "Entrada de Produtos": the purchase entries received from suppliers, listed by issue period;
// a new entry, its supplier and expense, its header amounts and totals, its deletion while it is
// pending, the labels of its items once it is posted, and the doors to the item grid, the
// payment, the posting, the reversal, the XML import and the documents addressed to the company.
class TFrmEntradaProdutos : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmEntradaProdutos(QWidget* parent, tulvar::db::Connection* conexao, int estacao, QString usuario);
    ~TFrmEntradaProdutos() override;

    QPushButton* incluir = nullptr;
    QPushButton* produtos = nullptr;
    QPushButton* pagamentos = nullptr;
    QPushButton* imprimir = nullptr;
    QPushButton* etiquetaPimaco = nullptr;
    QPushButton* lancar = nullptr;
    QPushButton* estornar = nullptr;
    QPushButton* importarChave = nullptr;
    QPushButton* importarXml = nullptr;
    QPushButton* manifestacao = nullptr;
    QPushButton* etiquetaArgox = nullptr;
    QLineEdit* DataIni = nullptr; // "De:"
    QLineEdit* DataFim = nullptr; // "Ate:"
    QTableView* GridEntrad1 = nullptr;
    tulvar::ui::ResultModel* Entrad1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    bool CodigoNaoEncontrado = false;
    // This station's product settings (`Parametros_produtos`), read when the screen is shown.
    tulvar::estoque::TParametrosEntrada Parametros;

    int Estacao() const { return estacao_; }
    const QString& Usuario() const { return usuario_; }
    // The company's CNPJ (`CgcEmpresa`): a supplier's NF-e must be addressed to it.
    QString CgcEmpresa;
    // The entry the cursor is on, and one of its header fields as text (trimmed).
    std::optional<qint64> NumeroAtual() const;
    QString CampoAtual(const char* campo) const;
    // The list read again (the period when both dates are filled, else as it was opened), the
    // cursor on the entry `foca` when given, else on the last row.
    void Carrega(std::optional<qint64> foca = std::nullopt);
    void HabilitaBotoes();

    void incluirClick();
    void produtosClick();
    void pagamentosClick();
    void imprimirClick();
    void etiquetaPimacoClick();
    void etiquetaArgoxClick();
    void lancarClick();
    void estornarClick();
    void importarChaveClick();
    void importarXmlClick();
    void manifestacaoClick();
    void excluirClick();
    // The lookups: entries (F6 on the list), suppliers (the code cell's button or F6 in it),
    // expense types (the code cell's button).
    void PesquisaEntrada();
    void PesquisaFornecedor();
    void PesquisaDespesa();

protected:
    void showEvent(QShowEvent* e) override;
    void teclaEsc() override;
    bool enterAvanca(QWidget* w) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaBotoes();
    void montaGrade();
    void grava(int linha, const QString& campo, const QVariant& valor);
    // A typed supplier or expense code, and the lookup of either.
    void codigoCadastro(qint64 numero, const QString& texto, const TCadastroEntrada& k);
    bool pesquisaCadastro(const TCadastroEntrada& k);
    void editaCelula(qint64 numero, const QString& campo);
    void releiaDepois(qint64 numero, const QString& campo = QString());
    void botoesAcoes();
    int coluna(const QString& campo) const;
    bool tecla(QKeyEvent* k);

    int estacao_;
    QString usuario_;
    TModeloLinhas* modelo_ = nullptr;
    TDelegadoEntradas* delegado_ = nullptr;
    QWidget* editor_ = nullptr;
    QString campoEditor_;
    std::optional<std::pair<QDate, QDate>> periodo_;
};

extern TFrmEntradaProdutos* FrmEntradaProdutos;
