#pragma once

#include "platform/db/Connection.h"

#include <QGroupBox>

#include <functional>
#include <optional>

class QPushButton;
class QTableWidget;

// The group "Grade Horários" of the salesperson's page "Controle de Ponto": the employee's dated
// start times (`grade_horas`), each row posted by itself when the user leaves it.
class GradeHorasVendedor : public QGroupBox {
    Q_OBJECT
public:
    struct Funcionario {
        qint64 codigo = 0;
        QString nome;
    };
    // `funcionario`: the salesperson the record page shows (none: no salesperson).
    GradeHorasVendedor(tulvar::db::Connection& conexao,
                       std::function<std::optional<Funcionario>()> funcionario, QWidget* parent = nullptr);

    QTableWidget* Grade = nullptr;
    QPushButton* BitBtn7 = nullptr; // "Incluir"
    QPushButton* BitBtn8 = nullptr; // "Excluir"

    // Reloads the rows of the salesperson shown (none: empty).
    void AtualizaGrade();
    // Posts the current row when it was changed.
    void PostaLinhaAtual();
    void BitBtn7Click();
    void BitBtn8Click();

private:
    void posta(int linha);
    void GradeBeforePost(int linha);
    tulvar::db::Connection& conexao_;
    std::function<std::optional<Funcionario>()> funcionario_;
    std::optional<Funcionario> carregado_;
    bool carregando_ = false;
};
