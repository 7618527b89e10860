// An answer's body: text of its own, or bytes held elsewhere and shared (a site file kept in
// memory, the price answer of the current period), which then go out without being copied.
#pragma once

#include "server/KeptBytes.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct SharedTextBody {
    class value_type {
    public:
        value_type() = default;
        value_type(std::string text) : own_(std::move(text)) {}

        value_type& operator=(std::string text) {
            own_ = std::move(text);
            shared_.reset();
            return *this;
        }

        // Sends `bytes` as they are; they stay alive as long as this body does.
        void share(std::shared_ptr<const KeptBytes> bytes) {
            shared_ = std::move(bytes);
            own_.clear();
        }

        void clear() {
            own_.clear();
            shared_.reset();
        }

        std::string_view view() const { return shared_ ? shared_->view() : std::string_view(own_); }
        // The in-memory file of shared bytes that have one (large ones), for sendfile; -1 otherwise.
        int file() const { return shared_ ? shared_->file() : -1; }
        std::size_t size() const { return view().size(); }
        bool empty() const { return view().empty(); }

    private:
        std::string own_;
        std::shared_ptr<const KeptBytes> shared_;
    };

    static std::uint64_t size(const value_type& body) { return body.size(); }

    // Hands the whole body to the stream as one buffer.
    class writer {
    public:
        using const_buffers_type = boost::asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(const boost::beast::http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}

        void init(boost::beast::error_code& error) { error = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code& error) {
            error = {};
            const auto bytes = body_.view();
            return std::make_pair(const_buffers_type(bytes.data(), bytes.size()), false);
        }

    private:
        const value_type& body_;
    };
};
