-- Schema NORDA_FIS: the companies of the group and the inconsistency list of the
-- accounting integration.

CREATE TABLE NORDA_FIS.EMPRESA (
    CODIGO_EMPRESA                  NUMBER(10)      NOT NULL,
    RAZAO_SOCIAL                    VARCHAR2(100),
    LOGOTIPO                        BLOB,
    CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
);
COMMENT ON TABLE NORDA_FIS.EMPRESA IS 'Companies of the group, with the legal name and the logo printed on reports';

-- Filled by the accounting package when an online posting fails, shown to the operator and then
-- emptied again, so it only ever holds the inconsistencies of the last failed operation.
CREATE TABLE NORDA_FIS.INCONSISTENCIA_CONTABILIZACAO (
    ID_INCONSISTENCIA               NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    DATA                            DATE,
    CHAVE                           VARCHAR2(100),
    ESPECIE                         VARCHAR2(20),
    DOCUMENTO                       VARCHAR2(60),
    DESCRICAO_ERRO                  VARCHAR2(4000),
    CONSTRAINT PK_INCONSISTENCIA_CONTABIL PRIMARY KEY (ID_INCONSISTENCIA)
);
COMMENT ON TABLE NORDA_FIS.INCONSISTENCIA_CONTABILIZACAO IS 'Accounting postings refused by the online accounting integration, pending display';
CREATE SEQUENCE NORDA_FIS.SQ_INCONSISTENCIA_CONTABIL START WITH 1;
