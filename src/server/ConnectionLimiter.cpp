/*
 * Counts connections under one mutex and ties each count to a Ticket, so a place comes back when
 * its ticket is destroyed or overwritten. A ticket holds a plain pointer to its limiter, so the
 * limiter must outlive it.
 */
#include "server/ConnectionLimiter.h"

#include <utility>

ConnectionLimiter::Ticket::Ticket(ConnectionLimiter* limiter, std::string address)
    : limiter_(limiter), address_(std::move(address)) {}

ConnectionLimiter::Ticket::Ticket(Ticket&& other) noexcept
    : limiter_(std::exchange(other.limiter_, nullptr)), address_(std::move(other.address_)) {}

ConnectionLimiter::Ticket& ConnectionLimiter::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        // Gives back the place held so far; otherwise overwriting the address would leave that
        // place counted for good.
        release();
        limiter_ = std::exchange(other.limiter_, nullptr);
        address_ = std::move(other.address_);
    }
    return *this;
}

ConnectionLimiter::Ticket::~Ticket() {
    release();
}

void ConnectionLimiter::Ticket::release() {
    if (limiter_ != nullptr) {
        limiter_->release(address_);
        limiter_ = nullptr;
    }
}

ConnectionLimiter::ConnectionLimiter(std::size_t maxTotal, std::size_t maxPerAddress)
    : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

ConnectionLimiter::Ticket ConnectionLimiter::admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    // The lookup adds a zero entry for a new address, so a refusal removes it again; otherwise
    // refused addresses would pile up in the map.
    auto& mine = perAddress_[address];
    if (total_ >= maxTotal_ || mine >= maxPerAddress_) {
        if (mine == 0) {
            perAddress_.erase(address);
        }
        return {};
    }
    ++mine;
    ++total_;
    return Ticket(this, address);
}

std::size_t ConnectionLimiter::open() const {
    std::lock_guard lock(mutex_);
    return total_;
}

void ConnectionLimiter::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    --total_;
    if (const auto found = perAddress_.find(address); found != perAddress_.end() && --found->second == 0) {
        perAddress_.erase(found);
    }
}
